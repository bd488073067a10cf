// The gamebook on the real English story: the contract holds and a saved game continues
// exactly where it stopped.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GamebookFixture.h"

namespace Kelvane {
namespace {

// The folder is fixed at build time by a macro, so the tests do not depend on the working
// directory.
std::filesystem::path EnglishStory() { return std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / "en.json"; }

// Runs on the built story asset and skips its tests when that has not been produced, so a build
// without the story target does not fail.
class RealStoryTest : public testing::GamebookFixture {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(EnglishStory()))
            GTEST_SKIP() << EnglishStory() << " is not built (target kelvane_story)";
        GamebookFixture::SetUp();
    }

    // Plays `picks` choices by the round-robin rule through TakeChoice (which saves).
    static void Play(Gamebook& gb, int picks) {
        // The pick number modulo the number of choices varies the path yet repeats exactly: pick 4
        // among three choices takes index 1.
        for (int i = 0; i < picks; ++i) {
            ContinueAll(gb.Story());
            const auto& choices = gb.Story().CurrentChoices();
            // A story may stop before all picks are used; the text has already been continued, so
            // nothing is left to do.
            if (choices.empty()) return;
            gb.TakeChoice(i % static_cast<int>(choices.size()));
        }
        ContinueAll(gb.Story());
    }

    // Copies the texts, so the list can still be compared after the story it came from is gone.
    static std::vector<std::string> Choices(ink::Story& story) {
        std::vector<std::string> out;
        for (const auto& c : story.CurrentChoices()) out.push_back(c.text);
        return out;
    }
};

TEST_F(RealStoryTest, CreatesWithoutContractWarnings) {
    Gamebook& gb = NewGamebook(EnglishStory());
    EXPECT_TRUE(log().Texts(engine::LogLevel::Warning).size() <= 1) << "only the missing save may be reported";
    EXPECT_GT(gb.MaxEnergy(), 0);
    EXPECT_FALSE(gb.IsResumeAvailable());
    // A text equal to its own key counts as missing from the story.
    for (const char* key : {"ui_continue", "ui_start_new_game", "ui_to_battle", "ui_close"})
        EXPECT_NE(gb.UiText(key), key) << key;
    auto tutorial = gb.MissionFromKnot("tutorial_mission", true);
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->knot, "tutorial_mission");
    EXPECT_GE(tutorial->totalLevels, 1);
}

TEST_F(RealStoryTest, SavedGameContinuesExactlyAfterRestart) {
    // Kept outside the block below because the first gamebook must not be touched after Restart.
    std::vector<std::string> choicesBefore;
    std::string stateBefore;
    int daysBefore = 0, energyBefore = 0;
    {
        Gamebook& gb = NewGamebook(EnglishStory());
        // The intro stops at character creation; the intro scene then jumps there.
        Play(gb, 25);
        // Shows that 25 picks were enough to reach the intro's end; otherwise the jump would leave
        // from the middle of it.
        ASSERT_TRUE(gb.Story().CurrentChoices().empty());
        ASSERT_TRUE(gb.JumpTo("character_creation"));
        Play(gb, 25);
        choicesBefore = Choices(gb.Story());
        // Taken after Play has continued the text, so it describes the same moment as the choices
        // above.
        stateBefore = gb.Story().StateToJson();
        daysBefore = gb.Days();
        energyBefore = gb.Energy();
        EXPECT_TRUE(gb.IsResumeAvailable());
    }
    Restart();
    Gamebook& gb = NewGamebook(EnglishStory());
    EXPECT_EQ(Choices(gb.Story()), choicesBefore);
    EXPECT_EQ(gb.Days(), daysBefore);
    EXPECT_EQ(gb.Energy(), energyBefore);

    // The restored game and a runtime that never stopped go on identically.
    std::ifstream in(EnglishStory(), std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ink::Story twin(json);
    // The twin gets the state held in memory, not the one read from disk, so anything lost in
    // saving shows up as a difference.
    twin.LoadStateJson(stateBefore);
    for (int i = 0; i < 15 && !twin.CurrentChoices().empty(); ++i) {
        const int pick = i % static_cast<int>(twin.CurrentChoices().size());
        // Must hold before choosing, since the index is computed from the twin's choices and used
        // on both stories.
        ASSERT_EQ(Choices(gb.Story()), Choices(twin));
        gb.Story().ChooseChoiceIndex(pick);
        twin.ChooseChoiceIndex(pick);
        // Compares the text and also moves both stories on to their next choices, which the loop
        // condition reads.
        EXPECT_EQ(ContinueAll(gb.Story()), ContinueAll(twin));
    }
}

}  // namespace
}  // namespace Kelvane
