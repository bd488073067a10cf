// kelvane --autoplay through the English story's tutorial battle and on, then a second run
// on the same data folder: the page shows what it showed and the story goes on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/KelvaneRun.h"

namespace {

using test_support::KELVANE;
using test_support::ReadTranscript;
using test_support::RunKelvane;
using test_support::RunResult;

// Each test judges the built program from outside, by its exit code, its output, the files it
// leaves and its transcript. The loops test each member on its own, so one record can count for
// several.
class BattleRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP leaves SetUp here with dir still empty. TearDown runs even so, and remove_all
        // on an empty path removes nothing.
        if (!std::filesystem::exists(KELVANE)) GTEST_SKIP() << KELVANE << " is not built";
        dir = std::filesystem::path(::testing::TempDir()) / ("kelvane_battle_run_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Both runs of a test get the same data folder, which is how the second finds what the first
    // saved. The language matters as well, since a choice is compared with the English "Continue."
    // below.
    std::string Common() const { return "--headless --lang en --seed 5 --data-dir " + (dir / "data").string(); }
    std::filesystem::path dir;
};

TEST_F(BattleRunTest, TheTutorialBattleIsPlayedAndTheStoryGoesOnAcrossARestart) {
    const auto first = dir / "first.jsonl";
    RunResult run;
    const auto shots = dir / "shots";
    // Three of the fifteen choices are the intro's.
    run = RunKelvane(Common() + " --autoplay 15 --transcript " + first.string() + " --shots " + shots.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("battle seed 5"), std::string::npos) << run.output;

    int battles = 0, moves = 0, picksAfter = 0;
    std::string outcome;
    bool backInStory = false;
    // With 15 to start from, the first move may report at most 35; a move that reports 14 then
    // limits the next to 34. A fall of any size passes.
    int lastFuel = 15;
    std::vector<std::string> lastPage;
    for (const auto& doc : ReadTranscript(first)) {
        if (doc.HasMember("battle")) {
            ++battles;
            EXPECT_EQ(doc["battle"]["mission"].GetInt(), 0);
            EXPECT_EQ(doc["battle"]["level"].GetInt(), 1);
            EXPECT_TRUE(doc["battle"]["seed"].IsUint64());
        }
        if (doc.HasMember("move")) {
            ++moves;
            EXPECT_LE(doc["fuel"].GetInt(), lastFuel + 20) << "fuel only grows by a pickup";
            lastFuel = doc["fuel"].GetInt();
        }
        // Read before the scene check, so "Mobile Main" counts as the return only once an outcome
        // is known.
        if (doc.HasMember("outcome")) outcome = doc["outcome"].GetString();
        if (!outcome.empty() && doc.HasMember("scene") && std::string(doc["scene"].GetString()) == "Mobile Main")
            backInStory = true;
        if (backInStory && doc.HasMember("pick")) ++picksAfter;
        // The page starts afresh at every pick but a continue, which appends to it.
        if (doc.HasMember("pick") &&
            std::string(doc["choices"][doc["pick"].GetUint()].GetString()) != "Continue.")
            lastPage.clear();
        // Comes after the clear, so a line in the same record as a pick belongs to the new page.
        // In the end lastPage holds what followed the last pick other than a continue.
        if (doc.HasMember("line")) lastPage.emplace_back(doc["line"].GetString());
    }
    EXPECT_EQ(battles, 1);
    EXPECT_GT(moves, 10);
    EXPECT_EQ(outcome, "victory") << "seed 5's drill is won by the policy";
    EXPECT_TRUE(backInStory);
    EXPECT_GE(picksAfter, 2) << "the story went on after the battle";
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "GamebookManagerPreBattle.sav")) << "saved as the battle began";
    // Without this, the comparison with the second run would also pass if neither run had shown a
    // line.
    ASSERT_FALSE(lastPage.empty());

    // Pictures to page through: numbered in order, the level and its outcome message among them.
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) pictures.push_back(entry.path().filename());
    // directory_iterator promises no order. The numbers are padded to four digits, so sorting by
    // text sorts by number up to 9999, and index 0 must begin with "0001-". A gap or a repeated
    // number fails the loop below.
    std::sort(pictures.begin(), pictures.end());
    ASSERT_GE(pictures.size(), 6u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%04zu-", i + 1);
        EXPECT_TRUE(pictures[i].starts_with(number)) << pictures[i];
    }
    auto has = [&pictures](const std::string& part) {
        return std::any_of(pictures.begin(), pictures.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("-scene-Mobile-Boardgame.png"));
    EXPECT_TRUE(has("-battle-0-level-1-card.png"));
    EXPECT_TRUE(has("-battle-0-level-1.png"));
    EXPECT_TRUE(has("-window-ModalView.png"));

    const auto second = dir / "second.jsonl";
    run = RunKelvane(Common() + " --autoplay 1 --transcript " + second.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> shown;
    int picks = 0;
    for (const auto& doc : ReadTranscript(second)) {
        if (doc.HasMember("pick")) ++picks;
        // The pick is counted first, so only lines from records before it are taken as the
        // restored page; what follows is new story.
        if (doc.HasMember("line") && picks == 0) shown.emplace_back(doc["line"].GetString());
        EXPECT_FALSE(doc.HasMember("battle")) << "the battle is not played again";
    }
    EXPECT_EQ(shown, lastPage) << "the page comes back as it was";
    EXPECT_EQ(picks, 1) << "and the story goes on";
}

TEST_F(BattleRunTest, AMissionChosenOnTheWorldMapIsPlayedAndTheStoryGoesOn) {
    const auto transcript = dir / "map.jsonl";
    RunResult run;
    run = RunKelvane(Common() + " --autoplay 60 --transcript " + transcript.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<int> missions;
    std::vector<std::string> outcomes;
    int linesAfterLastOutcome = 0;
    for (const auto& doc : ReadTranscript(transcript)) {
        if (doc.HasMember("battle")) missions.push_back(doc["battle"]["mission"].GetInt());
        if (doc.HasMember("outcome")) {
            outcomes.emplace_back(doc["outcome"].GetString());
            // Restarted at each outcome, so the final count covers the last battle alone: three
            // lines, an outcome, then two lines gives 2.
            linesAfterLastOutcome = 0;
        }
        if (doc.HasMember("line")) ++linesAfterLastOutcome;
    }
    ASSERT_GE(missions.size(), 2u) << run.output;
    EXPECT_EQ(missions.front(), 0) << "the tutorial first";
    EXPECT_GE(missions[1], 1) << "then a mission of the map";
    // A transcript that stops in mid-battle fails here, for instance with three battles and two
    // outcomes.
    EXPECT_EQ(outcomes.size(), missions.size()) << "each battle has one outcome";
    EXPECT_GT(linesAfterLastOutcome, 0) << "the story goes on after the last battle";
}

}  // namespace
