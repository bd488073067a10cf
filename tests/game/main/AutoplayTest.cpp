// Headless autoplay through the real page, and the end-to-end check that a game played
// that way comes back unchanged after the program is closed and started again.

#include <rapidjson/document.h>

#include "MainSceneFixture.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/StoryAutoplay.h"
#include "game/story/StoryView.h"
#include "ink/Story.h"

namespace Kelvane {
namespace {

using Strings = std::vector<std::string>;

// Each test names a story, a number of choices and perhaps a knot, and Play attaches a
// StoryAutoplay to the scene through the fixture's beforeLoad and beforeStep hooks. The autoplay
// outlives Play in the member below, so a test can still ask for its stop reason and its count of
// choices once the transcript has been returned.
class AutoplayTest : public MainSceneTest {
protected:
    // Opens `story` with an autoplay of `choices`, plays until it stops, returns the lines.
    Strings Play(const std::filesystem::path& story, int choices, const std::string& knot = "") {
        Strings transcript;
        // The autoplay takes a reference to the world, so it is built inside the hook, where
        // `world` is read at the moment the hook runs and not when Play begins.
        beforeLoad = [&, choices] {
            autoplay = std::make_unique<StoryAutoplay>(*world, choices,
                                                       [&transcript](const std::string& l) { transcript.push_back(l); });
        };
        // The member is looked up anew at each step, so the hook drives whichever autoplay
        // beforeLoad created last.
        beforeStep = [this] { autoplay->BeforeStep(); };
        Open(story, knot);
        // Waiting for finished() covers every stop reason alike; the bound of 60 * 60 * 20 = 72000
        // keeps an autoplay that fails to stop from hanging the test.
        StepUntil([this] { return autoplay->finished(); }, 60 * 60 * 20);
        // The restart tests call Open and step the scene again after Play. With the hooks left
        // set, beforeLoad would build a second autoplay writing into a transcript that no longer
        // exists, and beforeStep would go on playing.
        beforeStep = nullptr;
        beforeLoad = nullptr;
        return transcript;
    }
    std::unique_ptr<StoryAutoplay> autoplay;
};

// A fatal ASSERT needs a function returning void, so a bad line is reported with EXPECT and the
// document is returned all the same. Callers that read members must be ready for one that is not
// an object.
rapidjson::Document Parse(const std::string& line) {
    rapidjson::Document doc;
    doc.Parse(line.c_str(), line.size());
    EXPECT_FALSE(doc.HasParseError()) << line;
    EXPECT_TRUE(doc.IsObject()) << line;
    return doc;
}

TEST_F(AutoplayTest, TakesChoicesInTurnAndWritesEveryLineAndCommand) {
    const Strings transcript = Play(TestStory("page"), 1);
    ASSERT_FALSE(transcript.empty());
    Strings kinds;  // first key of each line
    int picks = 0;
    for (const std::string& line : transcript) {
        rapidjson::Document doc = Parse(line);
        // Parse has already reported a line that is not an object; an empty object has no first
        // member for MemberBegin() to point at.
        if (!doc.IsObject() || doc.MemberCount() == 0) continue;
        kinds.push_back(doc.MemberBegin()->name.GetString());
        if (doc.HasMember("pick")) {
            // The turn goes round the menu: the nth pick, counted from 0, is n modulo the number
            // of choices. The one pick here is 0 % 4 = 0, while a sixth pick from four choices
            // would be 5 % 4 = 1.
            EXPECT_EQ(doc["pick"].GetInt(), picks % static_cast<int>(doc["choices"].Size())) << line;
            ++picks;
        }
    }
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(transcript.front(), "{\"line\": \"The first line.\", \"kind\": \"ordinary\"}");
    EXPECT_EQ(transcript[1], "{\"command\": \"IMAGE\"}");
    EXPECT_EQ(transcript[2], "{\"line\": \"A word from the author.\", \"kind\": \"meta\"}");
    EXPECT_EQ(transcript[3], "{\"line\": \"Energy rises.\", \"kind\": \"icon\", \"icon\": \"ENERGY_ICON\"}");
    // The text keeps its >>META_ICON>> marker, and the kind and the icon are given again as fields
    // of their own.
    EXPECT_EQ(transcript[4],
              "{\"line\": \">>META_ICON>> A remark with its icon.\", \"kind\": \"meta\", \"icon\": \"META_ICON\"}");
    // Choice 0; then the next page is shown and the autoplay stops.
    const std::string first = "{\"choices\": [\"Take the high road\", \"Continue.\", \"A locked door\", \"Wait\"], \"pick\": 0}";
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), first), transcript.end());
    EXPECT_EQ(transcript.back(), "{\"stop\": \"choices\"}");
    EXPECT_EQ(autoplay->stopReason(), "choices");
}

// Frames of other scenes: progress (a line written) keeps the run going however long it
// takes; a scene that writes nothing for as long as a stuck page is given ends it.
// Choices counted from elsewhere use up the same budget.
TEST_F(AutoplayTest, OtherScenesFramesEndAStuckRunAndIntroChoicesCount) {
    Open(TestStory("page"));
    Strings transcript;
    StoryAutoplay run(*world, 3, [&transcript](const std::string& l) { transcript.push_back(l); });
    long lines = 0;
    for (int frame = 0; frame < 60 * 60 * 12; ++frame) {
        // The line count rises at frame 0 and then once in 600 frames, so over 43200 frames the
        // longest silence is 600 frames.
        if (frame % 600 == 0) ++lines;
        run.OtherSceneStep(lines);
    }
    EXPECT_FALSE(run.finished()) << "a front end that makes progress was stopped";
    int frames = 0;
    while (!run.finished() && frames < 60 * 60 * 20) {
        // `lines` no longer changes, so from here each call counts as a frame without progress.
        run.OtherSceneStep(lines);
        ++frames;
    }
    EXPECT_TRUE(run.finished());
    // The patience must exceed 3600 frames, well above the 600-frame pauses that the loop before
    // has to survive.
    EXPECT_GT(frames, 60 * 60);
    EXPECT_EQ(run.stopReason(), "stuck");
    ASSERT_FALSE(transcript.empty());
    EXPECT_EQ(transcript.back(), "{\"stop\": \"stuck\"}");

    // This budget of 2 is used up through CountChoice alone, without a scene step, and with an
    // empty writer in place of a transcript.
    StoryAutoplay budget(*world, 2, {});
    EXPECT_TRUE(budget.ChoicesLeft());
    budget.CountChoice();
    budget.CountChoice();
    EXPECT_FALSE(budget.ChoicesLeft());
    EXPECT_EQ(budget.choicesTaken(), 2);
    budget.Stop("choices");
    budget.Stop("quit");
    EXPECT_EQ(budget.stopReason(), "choices") << "the first reason stands";
}

// Each row starts the same story at its own knot with a budget of one choice, and pins one
// transcript line and the stop reason. In locked_first the plain turn would give 0 % 2 = 0, but
// that door is locked, so the pick is 1. In battle_only the line has no "press", because the run
// ends at that button.
TEST_F(AutoplayTest, GoesBackFromTheMapPassesLockedChoicesAndStopsAtButtonsThatLeaveTheScene) {
    struct Row {
        const char* knot;
        const char* expected;  // a transcript line
        const char* reason;
    };
    const Row rows[] = {
        // This story has no mission knots: the map's site is refused, and the offer declined.
        {"map_offer", "{\"buttons\": [\"ui_go_to_world_map\", \"ui_go_back\"], \"press\": \"ui_go_back\"}", "choices"},
        {"battle_only", "{\"buttons\": [\"ui_to_battle\"]}", "leaves-scene"},
        {"story_end", "{\"buttons\": [\"ui_restart_from_available_checkpoints\", \"ui_start_new_game\"]}", "end"},
        {"locked_first", "{\"choices\": [\"The locked door\", \"The open gate\"], \"pick\": 1}", "choices"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.knot);
        const Strings transcript = Play(TestStory("page"), 1, row.knot);
        EXPECT_NE(std::find(transcript.begin(), transcript.end(), row.expected), transcript.end())
            << testing::PrintToString(transcript);
        EXPECT_EQ(autoplay->stopReason(), row.reason);
        // Games are kept across a restart, so the next row must not find the one this row has just
        // played.
        Wipe();
    }
}

TEST_F(AutoplayTest, ChoosesAMissionOnTheMapAndALeadInTheMysteries) {
    const struct {
        const char* knot;
        std::vector<std::string> expected;  // in this order
    } rows[] = {
        {"board",
         {"{\"buttons\": [\"ui_go_to_world_map\", \"ui_go_back\"], \"press\": \"ui_go_to_world_map\"}",
          "{\"map\": [\"mission_relay\", \"mission_convoy\", \"mission_ruins\", \"mission_drones\", \"mission_rescue\", "
          "\"mission_raiders\"], \"pick\": 0}",
          "{\"mission\": \"RESTORE THE RELAY\"}", "{\"line\": \"The relay mission begins.\", \"kind\": \"ordinary\"}"}},
        {"leads",
         {"{\"buttons\": [\"ui_go_to_secrets\", \"ui_go_back\"], \"press\": \"ui_go_to_secrets\"}",
          "{\"secrets\": [\"doria_discovery\", \"kulman_field\", \"dorians_aggression\", \"galactic_union\"], \"pick\": 0}",
          "{\"line\": \"The planet lead.\", \"kind\": \"ordinary\"}"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.knot);
        const Strings transcript = Play(TestStory("panel"), 1, row.knot);
        auto at = transcript.begin();
        for (const std::string& line : row.expected) {
            // The search resumes from the previous match, which proves the order and lets other
            // lines stand between. `at` stays on the match itself, so two equal neighbours in a
            // row's list would be satisfied by a single transcript line.
            at = std::find(at, transcript.end(), line);
            ASSERT_NE(at, transcript.end()) << line << "\n" << testing::PrintToString(transcript);
        }
        Wipe();
    }
}

TEST_F(AutoplayTest, EnglishGameComesBackWhereItWasAfterARestart) {
    if (!std::filesystem::exists(EnglishStory())) GTEST_SKIP() << EnglishStory() << " is not built";
    const Strings transcript = Play(EnglishStory(), 40);
    // A run that stopped after a few choices would leave too little state for the comparison after
    // the restart to mean much.
    ASSERT_GT(autoplay->choicesTaken(), 5);
    const std::string reason = autoplay->stopReason();
    EXPECT_TRUE(reason == "choices" || reason == "leaves-scene" || reason == "end") << reason;
    // The page, the choices and the story state are copied out before Close, because the scene
    // they are read from goes away with it.
    const Strings lines = PageLines();
    const Strings choices = ChoiceTexts();
    const std::string path = gamebook().Story().CurrentPathString();
    const std::string state = gamebook().Story().StateToJson();
    ASSERT_FALSE(lines.empty());

    Close();  // quitting writes the game and the printed lines
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav"));
    EXPECT_TRUE(std::filesystem::exists(dir / "PrintedLines.sav"));

    // Play has cleared its hooks, so no autoplay acts on this second run, and what appears comes
    // from the saved files.
    Open(EnglishStory());
    StepUntilChoicesShown();
    EXPECT_EQ(PageLines(), lines);
    EXPECT_EQ(ChoiceTexts(), choices);
    EXPECT_EQ(gamebook().Story().CurrentPathString(), path);
    EXPECT_EQ(gamebook().Story().StateToJson(), state) << "nothing was continued on the way back";
}

// The displayed lines written after the `n`th pick (1-based), tabs of paragraphs dropped.
Strings LinesAfterPick(const Strings& transcript, int n) {
    Strings lines;
    int picks = 0;
    for (const std::string& line : transcript) {
        rapidjson::Document doc = Parse(line);
        // Counting happens on the pick line itself. For n = 1 the first pick gives 1 > 1, false,
        // and the lines after it are collected until the second pick gives 2 > 1. With fewer than
        // n picks the result is empty, which the caller asserts against.
        if (doc.HasMember("pick") && ++picks > n) break;
        if (picks == n && doc.HasMember("line")) lines.push_back(doc["line"].GetString());
    }
    return lines;
}

// One run of six choices is compared with a run of five, a restart and a sixth choice made by key.
// Both must print the same lines after the sixth pick.
TEST_F(AutoplayTest, EnglishStoryContinuesAfterARestartAsIfThereHadBeenNone) {
    if (!std::filesystem::exists(EnglishStory())) GTEST_SKIP() << EnglishStory() << " is not built";
    const Strings straight = Play(EnglishStory(), 6);
    ASSERT_EQ(autoplay->choicesTaken(), 6);
    const Strings expected = LinesAfterPick(straight, 6);
    ASSERT_FALSE(expected.empty());
    Wipe();

    Play(EnglishStory(), 5);
    ASSERT_EQ(autoplay->choicesTaken(), 5);
    // The autoplay was built on the world that Close takes down, so it is dropped first; the sixth
    // choice is made by hand below.
    autoplay.reset();
    Close();
    Open(EnglishStory());
    StepUntilChoicesShown();
    const int count = static_cast<int>(page().renderedChoices.size());
    // Five picks came before, so the autoplay's turn would be index 5 % count: with four choices
    // that is 1, the key Num2. This relies on the number keys having consecutive values and on at
    // least one choice being shown.
    Press(static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + 5 % count));
    StepUntilChoicesShown();
    Strings shown = PageLines();
    // Paragraphs on the page may begin with a tab that the transcript lines lack, so it is removed
    // before comparing.
    for (std::string& line : shown)
        if (line.starts_with('\t')) line.erase(0, 1);
    // The page may still show text from before the sixth pick, so only its tail is compared. The
    // size check also keeps the iterator arithmetic below inside the vector.
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(Strings(shown.end() - static_cast<long>(expected.size()), shown.end()), expected);
}

TEST(AutoplayJson, StringsAreEscaped) {
    EXPECT_EQ(StoryAutoplay::JsonString("say \"hi\"\\\n\t\x01"), "\"say \\\"hi\\\"\\\\\\n\\t\\u0001\"");
    EXPECT_EQ(StoryAutoplay::JsonString("Ёлка"), "\"Ёлка\"");
}

}  // namespace
}  // namespace Kelvane
