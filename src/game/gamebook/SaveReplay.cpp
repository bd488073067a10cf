/*
 * Decides what a saved game becomes in the story build at hand and writes the journal lines that
 * make a replay possible. PlanRestore takes the saved state if the hashes match, else tries it on
 * a scratch story, and falls back to ReplayJournal when it does not fit. Both work on their own
 * ink::Story, so a running game is not touched. The Journal functions and the Parse functions are
 * two halves of one text format and must change together.
 */
#include "game/gamebook/SaveReplay.h"

#include <charconv>
#include <cstdio>

#include "ink/StateCarry.h"
#include "ink/Story.h"

namespace Kelvane {

namespace {

// A replayed or tried story that loops forever must fail, not hang the load.
constexpr std::uint64_t kStepBudget = 2'000'000;
// Bounds the lines taken between two stops, beside the step budget, which bounds the whole scratch
// story.
constexpr int kMaxLinesPerStop = 2000;

ink::StoryOptions ScratchOptions() {
    ink::StoryOptions options;
    options.stepBudget = kStepBudget;
    return options;
}

// Reaching the line limit raises no error: the story is simply left where it stands.
void ContinueToStop(ink::Story& story) {
    for (int i = 0; i < kMaxLinesPerStop && story.CanContinue(); ++i) story.Continue();
}

// The outcome keeps its default, Breaks, and the state stays empty.
RestorePlan Broken(int choice, std::string reason) {
    RestorePlan plan;
    plan.choice = choice;
    plan.reason = std::move(reason);
    return plan;
}

// "set <name> <value>": digits (with a sign) for integers, "true"/"false" for flags.
bool ParseSet(std::string_view rest, std::string& name, ink::Value& value) {
    // Splits at the last space, so "energy -5" gives "energy" and -5. A missing space or an empty
    // name is refused.
    const std::size_t space = rest.rfind(' ');
    if (space == std::string_view::npos || space == 0) return false;
    name = std::string(rest.substr(0, space));
    const std::string_view text = rest.substr(space + 1);
    if (text == "true" || text == "false") {
        value = ink::Value(text == "true");
        return true;
    }
    // A plus sign or an empty value fails here; JournalSet writes neither.
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = ink::Value(n);
    return true;
}

// "choice <index> <text>"
bool ParseChoice(std::string_view rest, int& index, std::string_view& text) {
    // Splits at the first space, so the choice's text keeps its own spaces: "2 Go north" gives 2
    // and "Go north". With no space the text is empty.
    const std::size_t space = rest.find(' ');
    const std::string_view digits = rest.substr(0, space);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 0) return false;
    text = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return true;
}

// Takes the journal's choice: the one offered with the same text (the same index first,
// for choices that share a text). Returns an empty text or why it cannot.
std::string TakeChoice(ink::Story& story, int index, std::string_view text) {
    const auto& choices = story.CurrentChoices();
    if (index < static_cast<int>(choices.size()) && choices[static_cast<std::size_t>(index)].text == text) {
        story.ChooseChoiceIndex(index);
        return {};
    }
    // An author may have moved the choice, so the text decides and the index from the journal is
    // given up. The first match wins, and the function returns at once, so the list is not read
    // after the story has moved on.
    for (const ink::Choice& c : choices)
        if (c.text == text) {
            story.ChooseChoiceIndex(c.index);
            return {};
        }
    return "the choice \"" + std::string(text) + "\" is no longer offered";
}

}  // namespace

std::string StoryHash(std::string_view compiledStory) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The unsigned type keeps bytes above 127 from being sign-extended before the xor. The
    // multiplication is meant to wrap at 64 bits. Empty input leaves the start value, giving
    // "fnv1a64:cbf29ce484222325".
    for (unsigned char c : compiledStory) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char out[32];
    std::snprintf(out, sizeof out, "fnv1a64:%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string JournalChoice(int index, std::string_view text) {
    return "choice " + std::to_string(index) + " " + std::string(text);
}
std::string JournalJump(std::string_view path) { return "jump " + std::string(path); }
// Whatever is not a flag is written as an integer, the two kinds ParseSet can read back.
std::string JournalSet(std::string_view name, const ink::Value& value) {
    const std::string text = value.IsBool() ? (value.AsBool() ? "true" : "false") : std::to_string(value.AsInt());
    return "set " + std::string(name) + " " + text;
}

std::string StateMisfit(std::string_view stateJson, const ink::Story& story) {
    return ink::CheckStateFits(story, stateJson).Reason();
}

RestorePlan ReplayJournal(std::string_view storyJson, const SaveIdentity& identity) {
    // A partial log cannot be played from the beginning, so no story is built for it.
    if (!identity.complete) return Broken(0, "the save's choice log does not run from the story's beginning");
    int taken = 0;
    try {
        ink::Story story(storyJson, ScratchOptions());
        // Must come before the first line is continued, so that random results fall as they did in
        // the game.
        story.SetStorySeed(identity.seed);
        for (const std::string& entry : identity.journal) {
            // Choices are offered only once the text before them has run, so the story goes to its
            // stop before the entry is applied.
            ContinueToStop(story);
            const std::string_view e = entry;
            if (e.starts_with("choice ")) {
                int index = 0;
                std::string_view text;
                if (!ParseChoice(e.substr(7), index, text)) return Broken(taken + 1, "a damaged log entry \"" + entry + "\"");
                if (std::string why = TakeChoice(story, index, text); !why.empty()) return Broken(taken + 1, why);
                // Only choices count. A jump that fails after three choices is therefore reported
                // at choice 4.
                ++taken;
            } else if (e.starts_with("jump ")) {
                const std::string path(e.substr(5));
                if (!story.HasPath(path)) return Broken(taken + 1, "the story lacks \"" + path + "\"");
                story.ChoosePathString(path, true, {});
            } else if (e.starts_with("set ")) {
                std::string name;
                ink::Value value;
                if (!ParseSet(e.substr(4), name, value)) return Broken(taken + 1, "a damaged log entry \"" + entry + "\"");
                if (story.HasVariable(name)) story.SetVariable(name, value);
            } else {
                return Broken(taken + 1, "an unknown log entry \"" + entry.substr(0, 40) + "\"");
            }
        }
        // The last entry leaves the story at the start of new text; run it to the next stop before
        // taking the state.
        ContinueToStop(story);
        RestorePlan plan;
        plan.outcome = RestoreOutcome::Replayed;
        plan.stateJson = story.StateToJson();
        plan.choicesReplayed = taken;
        return plan;
    } catch (const std::exception& e) {
        return Broken(taken + 1, e.what());
    }
}

RestorePlan PlanRestore(const GamebookState& saved, std::string_view storyJson, std::string_view storyHash) {
    RestorePlan plan;
    // Equal hashes mean the same build, so the state is returned without a trial. An empty hash
    // proves nothing and takes the longer way.
    if (saved.identity && !storyHash.empty() && saved.identity->storyHash == storyHash) {
        plan.outcome = RestoreOutcome::Loads;
        plan.stateJson = saved.StoryState;
        return plan;
    }
    std::string misfit;
    // A place or variable gone is the story's doing; a state the runtime cannot take is
    // the save's, unless the save says it was made on another build.
    bool storyChanged = saved.identity && !saved.identity->storyHash.empty() && saved.identity->storyHash != storyHash;
    try {
        ink::Story story(storyJson, ScratchOptions());
        const ink::StateFit fit = ink::CheckStateFits(story, saved.StoryState);
        misfit = fit.Reason();
        // A faulty state ends here without a replay, and storyChanged stays false in the plan.
        if (!fit.fault.empty()) return Broken(0, misfit);
        storyChanged = storyChanged || !misfit.empty();
        if (misfit.empty()) {
            // A state can fit by its names and still fail when played on, so it is loaded and run
            // to the next stop. An exception becomes the misfit text.
            story.LoadStateJson(saved.StoryState);
            ContinueToStop(story);
        }
    } catch (const std::exception& e) {
        misfit = e.what();
    }
    if (misfit.empty()) {
        plan.outcome = RestoreOutcome::Loads;
        // The saved state itself, not the scratch story's, which has already run ahead.
        plan.stateJson = saved.StoryState;
        return plan;
    }
    RestorePlan replay = saved.identity ? ReplayJournal(storyJson, *saved.identity)
                                        : Broken(0, "the save holds no choice log");
    // A successful replay reports only why the state was not used; a failed one gives both
    // reasons, joined by "; ".
    replay.reason = replay.outcome == RestoreOutcome::Replayed ? misfit : misfit + "; " + replay.reason;
    replay.storyChanged = replay.outcome == RestoreOutcome::Breaks && storyChanged;
    return replay;
}

}  // namespace Kelvane
