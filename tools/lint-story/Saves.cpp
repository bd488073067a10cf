/*
 * Judges saved games against a compiled story and produces sample saves for such a check.
 * CheckSaves reads a folder, tells the kind of record by its root class and passes each game state
 * to TryState, which leaves the decision to the game's own restore planning. WriteSaveCorpus works
 * the other way: it lets Explore play the story, takes snapshots in the line callback and writes
 * them once play is over, under the .sav extension CheckSaves looks for.
 */
#include "Saves.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "Lint.h"
#include "StoryStructure.h"
#include "engine/core/AppData.h"
#include "game/gamebook/LinePreparation.h"
#include "game/storage/Checkpoints.h"
#include "game/storage/GamebookState.h"
#include "game/storage/Serialization.h"
#include "ink/Story.h"

namespace lint {

std::string SaveVerdict::Describe() const {
    switch (outcome) {
        case Kelvane::RestoreOutcome::Loads: return "loads";
        case Kelvane::RestoreOutcome::Replayed: return "replayed";
        // Leaves the switch for the longer sentence below, as in "breaks at CHOICE 3: " followed
        // by the reason.
        case Kelvane::RestoreOutcome::Breaks: break;
    }
    return "breaks at CHOICE " + std::to_string(choice) + ": " + reason;
}

SaveVerdict TryState(std::string name, const Kelvane::GamebookState& saved, std::string_view storyJson) {
    // The hash is never the save's own: a save is always held against the new build.
    const Kelvane::RestorePlan plan = Kelvane::PlanRestore(saved, storyJson, {});
    return {std::move(name), plan.outcome, plan.choice, plan.reason};
}

// Looks at files directly in `dir`, not in its subfolders. A folder that cannot be opened throws
// to the caller, since the listing is outside the try block.
std::vector<SaveVerdict> CheckSaves(const std::filesystem::path& dir, std::string_view storyJson) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".sav") files.push_back(entry.path());
    // Directory iteration has no promised order; sorting keeps the verdicts in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    std::vector<SaveVerdict> out;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string name = file.filename().string();
        // Caught per file, so one unreadable save becomes a verdict and the rest are still judged.
        try {
            const nrbf::Graph graph = Kelvane::ReadGraph(bytes);
            const std::string root = Kelvane::RootClassName(graph);
            if (root == Kelvane::RecordClassName<Kelvane::GamebookState>()) {
                const auto state = Kelvane::FromGraph<Kelvane::GamebookState>(graph);
                // When no state comes back, a default one is judged instead, so the file still
                // gets a verdict.
                out.push_back(TryState(name, state ? *state : Kelvane::GamebookState(), storyJson));
            } else if (root == Kelvane::RecordClassName<Kelvane::Checkpoints>()) {
                const auto checkpoints = Kelvane::FromGraph<Kelvane::Checkpoints>(graph);
                // Each checkpoint gets its own verdict, named like "slots.sav#3"; one without a
                // state is skipped.
                for (const Kelvane::Checkpoint& c : checkpoints ? checkpoints->checkpoints : std::vector<Kelvane::Checkpoint>{})
                    if (c.state) out.push_back(TryState(name + "#" + std::to_string(c.id), *c.state, storyJson));
            }
        } catch (const std::exception& e) {
            // Choice 0, as no log was replayed. Verdicts already added for earlier checkpoints of
            // the same file stay.
            out.push_back({name, Kelvane::RestoreOutcome::Breaks, 0, std::string("cannot be read as a save: ") + e.what()});
        }
    }
    return out;
}

std::vector<std::filesystem::path> WriteSaveCorpus(const std::filesystem::path& dir, std::string_view storyJson,
                                                   int runs, unsigned seed) {
    // One save per kind of moment and knot: standing at a checkpoint, before a battle, at
    // the map, in an ending.
    std::map<std::string, Kelvane::GamebookState> saves;  // file name -> snapshot
    const std::string hash = Kelvane::StoryHash(storyJson);
    LintOptions options;
    options.runs = runs;
    options.seed = seed;
    options.coverage = false;
    // The callback holds references to `saves` and `hash`, which is sound because Explore runs
    // before this function returns.
    options.onLine = [&saves, &hash](const ink::Story& story, const std::string& text, const std::string& path,
                                     const Kelvane::SaveIdentity& journal) {
        const char* kind = nullptr;
        switch (Kelvane::RecognizeCommand(text, true)) {
            case Kelvane::StoryCommand::Checkpoint: kind = "checkpoint"; break;
            case Kelvane::StoryCommand::Battle: kind = "battle"; break;
            case Kelvane::StoryCommand::Map: kind = "map"; break;
            default: break;
        }
        const std::string knot = path.substr(0, path.find('.'));
        // A command takes precedence over the knot: a checkpoint line in "the_end" is filed as
        // "checkpoint-the_end.sav", any other unrecognized line there as "ending-the_end.sav".
        if (!kind && (knot == "evaluation" || knot == "the_end")) kind = "ending";
        if (!kind || knot.empty()) return;
        const std::string name = std::string(kind) + "-" + knot + ".sav";
        // The first moment of each kind and knot wins; returning here also spares the cost of
        // turning the state into JSON again.
        if (saves.count(name)) return;
        Kelvane::GamebookState state(story.StateToJson(), nullptr);
        // The save gets its own copy of the journal, so stamping the story hash on it leaves the
        // run's journal untouched.
        state.identity = std::make_shared<Kelvane::SaveIdentity>(journal);
        state.identity->storyHash = hash;
        saves.emplace(name, std::move(state));
    };
    // Story faults met on the way are dropped; here the exploration serves to reach moments worth
    // saving.
    Problems ignored;
    Explore(storyJson, ReadStructure(storyJson), options, ignored);
    std::vector<std::filesystem::path> written;
    for (const auto& [name, state] : saves) {
        const std::vector<std::uint8_t> bytes = Kelvane::Serialize(state);
        // The view carries its length, so zero bytes in the binary save do not cut it short.
        engine::WriteFileAtomically(dir / name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        written.push_back(dir / name);
    }
    return written;
}

}  // namespace lint
