// The save gate on the lint fixture: saves taken while playing it, checked against
// changed builds of it (a knot removed, a line added, a variable renamed), saves written
// before identities were kept, and files that are no saves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "LintFixtures.h"
#include "Saves.h"
#include "game/storage/Serialization.h"
#include "ink/Story.h"

namespace {

using lint_test::Fixture;
using test_support::ReadFile;

using Kelvane::RestoreOutcome;

// Loads one save file whole and decodes it. The span only views `bytes`, so that string has to
// stay alive until Deserialize returns.
std::shared_ptr<Kelvane::GamebookState> ReadSave(const std::filesystem::path& file) {
    const std::string bytes = ReadFile(file);
    return Kelvane::Deserialize<Kelvane::GamebookState>(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Gives each test its own freshly written corpus, so a test may rewrite or add files in `dir`
// without disturbing the next one.
class SaveGate : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kelvane-saves-" + std::to_string(::getpid()));
        // An aborted run never reaches TearDown, and process ids get reused. Leftover files would
        // be judged by CheckSaves along with the new corpus.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        written = lint::WriteSaveCorpus(dir, Fixture("valid"), 300, 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Joins the names of the verdicts with the given outcome, in verdict order, each followed by a
    // space. Hence "" means no save had that outcome, and a single hit reads "torn.sav " with the
    // space at its end. Comparing the whole string pins both which saves are listed and that no
    // others are.
    static std::string With(const std::vector<lint::SaveVerdict>& verdicts, RestoreOutcome outcome) {
        std::string out;
        for (const auto& v : verdicts)
            if (v.outcome == outcome) out += v.name + " ";
        return out;
    }
    static std::string Broken(const std::vector<lint::SaveVerdict>& verdicts) {
        return With(verdicts, RestoreOutcome::Breaks);
    }
    // The corpus as a game without identities would have written it.
    void StripIdentities() {
        // Rewrites each file in place: decode, drop the identity, encode again. The temporary
        // stream truncates the file on opening and closes it at the end of the statement, so the
        // bytes are on disk before the test goes on to CheckSaves. A failed ASSERT leaves only
        // this helper, not the test that called it.
        for (const auto& file : written) {
            auto state = ReadSave(file);
            ASSERT_TRUE(state && state->identity) << file;
            state->identity.reset();
            const auto bytes = Kelvane::Serialize(*state);
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
        }
    }
    std::filesystem::path dir;
    // Paths as WriteSaveCorpus returned them. The renamed variable test builds its expected list
    // in this order and compares it with one in verdict order, so the two orders must agree.
    std::vector<std::filesystem::path> written;
};

TEST_F(SaveGate, TheCorpusHoldsEveryKindOfMomentWithItsJournalAndLoadsInItsOwnStory) {
    std::string names;
    for (const auto& f : written) names += f.filename().string() + " ";
    // Only a part of each file name is looked for, so the rest of the name may vary. The battle
    // entry also names its knot, because the removed knot test expects precisely that save to
    // break.
    for (const char* kind : {"checkpoint-", "battle-mission_f", "map-", "ending-"})
        EXPECT_NE(names.find(kind), std::string::npos) << kind << " in " << names;
    for (const auto& f : written) {
        const auto state = ReadSave(f);
        ASSERT_TRUE(state && state->identity) << f;
        EXPECT_EQ(state->identity->storyHash, Kelvane::StoryHash(Fixture("valid")));
        EXPECT_TRUE(state->identity->complete);
        EXPECT_FALSE(state->identity->journal.empty()) << f;
    }
    const auto verdicts = lint::CheckSaves(dir, Fixture("valid"));
    // One verdict for each file written. Without this an empty verdict list would satisfy the two
    // checks below.
    EXPECT_EQ(verdicts.size(), written.size());
    EXPECT_EQ(Broken(verdicts), "");
    EXPECT_EQ(With(verdicts, RestoreOutcome::Replayed), "");
}

TEST_F(SaveGate, RemovingAKnotBreaksExactlyTheSavesThatStoodInIt) {
    const auto verdicts = lint::CheckSaves(dir, Fixture("renamed_knot"));  // mission_f is gone
    // Equality with the full list also proves that the saves standing elsewhere still load.
    EXPECT_EQ(Broken(verdicts), "battle-mission_f.sav ");
    for (const auto& v : verdicts)
        if (v.breaks()) {
            EXPECT_NE(v.reason.find("\"mission_f\""), std::string::npos) << v.reason;
            // Its log reached the board and chose the mission: some choices replayed first.
            EXPECT_GE(v.choice, 2);
            EXPECT_TRUE(v.Describe().starts_with("breaks at CHOICE " + std::to_string(v.choice) + ": ")) << v.Describe();
        }
}

TEST_F(SaveGate, AddingALineBreaksNoneAndNeedsNoReplay) {
    const auto verdicts = lint::CheckSaves(dir, Fixture("added_text"));
    EXPECT_EQ(Broken(verdicts), "");
    EXPECT_EQ(With(verdicts, RestoreOutcome::Replayed), "");
}

TEST_F(SaveGate, ARenamedVariableIsCarriedOverByReplayingTheChoices) {
    const std::string renamed = Fixture("renamed_variable");
    const auto verdicts = lint::CheckSaves(dir, renamed);
    EXPECT_EQ(Broken(verdicts), "");
    std::string holding;  // the saves whose own state names the old variable
    // The quotes are part of the search, so only a complete JSON name or string `days` matches,
    // not a longer word that contains it.
    for (const auto& f : written)
        if (ReadSave(f)->StoryState.find("\"days\"") != std::string::npos) holding += f.filename().string() + " ";
    // Were no save to hold the variable, the comparison below would be "" against "" and the loop
    // further down would check nothing.
    ASSERT_NE(holding, "");
    EXPECT_EQ(With(verdicts, RestoreOutcome::Replayed), holding);

    // The replayed game stands where the saved one did: same choices, same numbers.
    for (const auto& f : written) {
        // The plan is made here again directly, because the verdicts carry no restored state to
        // compare with.
        const auto saved = ReadSave(f);
        if (saved->StoryState.find("\"days\"") == std::string::npos) continue;
        const Kelvane::RestorePlan plan = Kelvane::PlanRestore(*saved, renamed, Kelvane::StoryHash(renamed));
        ASSERT_EQ(plan.outcome, RestoreOutcome::Replayed) << f << ": " << plan.reason;
        // Two stories run side by side: `before` plays the saved state on the old build, `after`
        // the replayed state on the changed one.
        ink::Story before(Fixture("valid")), after(renamed);
        // The saved state may still have text to run, so it is continued to the point where its
        // choices are on offer. The replayed state is compared as loaded, with no Continue.
        before.LoadStateJson(saved->StoryState);
        while (before.CanContinue()) before.Continue();
        after.LoadStateJson(plan.stateJson);
        std::string a, b;
        // The separator keeps differently split texts apart: "ab", "c" gives "ab|c|", while "a",
        // "bc" gives "a|bc|".
        for (const auto& c : before.CurrentChoices()) a += c.text + "|";
        for (const auto& c : after.CurrentChoices()) b += c.text + "|";
        EXPECT_EQ(b, a) << f;
        for (const char* v : {"energy", "knowledge", "prestige"})
            EXPECT_EQ(after.GetVariable(v).ToString(), before.GetVariable(v).ToString()) << f << " " << v;
        // The value has to survive under its new name: what was `days` is now `sols`.
        EXPECT_EQ(after.GetVariable("sols").ToString(), before.GetVariable("days").ToString()) << f;
    }
}

// An identity is needed only for replaying. A state that still fits the story loads without one,
// in the same build and in the one with an added line. Where the variable was renamed there is no
// journal to fall back on, so the save breaks with choice 0, as no choice was reached.
TEST_F(SaveGate, SavesWithoutAnIdentityStillLoadButCannotBeReplayed) {
    StripIdentities();
    EXPECT_EQ(Broken(lint::CheckSaves(dir, Fixture("valid"))), "");
    EXPECT_EQ(Broken(lint::CheckSaves(dir, Fixture("added_text"))), "");
    int broken = 0;
    for (const auto& v : lint::CheckSaves(dir, Fixture("renamed_variable")))
        if (v.breaks()) {
            ++broken;
            EXPECT_EQ(v.choice, 0) << v.name;
            EXPECT_NE(v.reason.find("no choice log"), std::string::npos) << v.reason;
        }
    EXPECT_GT(broken, 0);  // the saves that hold the renamed variable
}

TEST_F(SaveGate, AFileThatIsNoSaveBreaksWithItsName) {
    // The first bytes of a save, then rubbish.
    const std::string torn = ReadFile(*std::find_if(written.begin(), written.end(), [](const auto& f) {
                                 return f.filename().string().starts_with("map-");
                             })).substr(0, 40) + "garbage";
    std::ofstream(dir / "torn.sav", std::ios::binary) << torn;
    // What else a data folder holds is not a save: skipped, not reported.
    std::ofstream(dir / "preferences.json") << "{}";
    // Has `.sav` inside its name but not at the end, and holds the same torn bytes. If it were
    // picked up, it would show among the broken ones.
    std::ofstream(dir / "old.sav.damaged", std::ios::binary) << torn;
    const auto verdicts = lint::CheckSaves(dir, Fixture("valid"));
    EXPECT_EQ(Broken(verdicts), "torn.sav ");
    for (const auto& v : verdicts)
        if (v.name == "torn.sav") {
            EXPECT_NE(v.reason.find("cannot be read as a save"), std::string::npos) << v.reason;
        }
}

// Works on states built in memory, so it needs neither the fixture class nor files. The first
// argument of TryState comes back as the name of the verdict.
TEST(SaveGateState, AStateTheStoryCannotHoldBreaks) {
    const std::string story = Fixture("valid");
    Kelvane::GamebookState state(R"({"flows":{},"variablesState":{"no_such_variable":1}})", nullptr);
    const auto verdict = lint::TryState("x", state, story);
    EXPECT_TRUE(verdict.breaks());
    EXPECT_NE(verdict.reason.find("no_such_variable"), std::string::npos) << verdict.reason;
    EXPECT_TRUE(lint::TryState("y", Kelvane::GamebookState("not json", nullptr), story).breaks());

    // A journal that names a choice the story never offers stops at that choice.
    state.identity = std::make_shared<Kelvane::SaveIdentity>();
    state.identity->complete = true;
    state.identity->journal = {"jump character_creation", "choice 0 Pilot", "choice 0 Fly to the moon"};
    const auto replayed = lint::TryState("z", state, story);
    EXPECT_TRUE(replayed.breaks());
    EXPECT_EQ(replayed.choice, 2);
    EXPECT_NE(replayed.reason.find("\"Fly to the moon\" is no longer offered"), std::string::npos) << replayed.reason;
}

}  // namespace
