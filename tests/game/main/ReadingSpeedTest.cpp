// The reader's pace on the story page: the reveal speed sets how new lines appear, and
// auto-continue takes a lone "Continue" after a pause scaled to the new text, never
// another choice and never while it is off.

#include "MainSceneFixture.h"
#include "engine/widgets/CanvasGroup.h"
#include "game/storage/FileManager.h"
#include "game/storage/SettingsManager.h"
#include "game/story/ReadingSettings.h"
#include "game/story/StoryView.h"

namespace Kelvane {
namespace {

class ReadingSpeedTest : public MainSceneTest {
protected:
    void StoreSettings(const Settings& s) {
        engine::Log log(false);
        FileManager(dir, log).Save(s, SettingsManager::FILE_NAME);
    }
    int LinesShown() const {
        int shown = 0;
        for (const auto& line : page().renderedText) shown += line->GetComponent<engine::CanvasGroup>()->alpha == 1.0f;
        return shown;
    }
};

TEST_F(ReadingSpeedTest, TheRevealSpeedSetsHowTheLinesAppear) {
    struct Row {
        const char* name;
        int speed;
        int shownAfterOneFrame;   // of the first page's five lines
        int shownAfterTenFrames;  // -1: all
    };
    const Row rows[] = {
        {"slow", 0, 0, 0},        // a 0.6 s fade a line: nothing complete in 1/6 s
        {"normal", 1, 1, -1},     // a line a frame
        {"fast", 2, -1, -1},      // the page at once
        {"instant", 3, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Settings s;
        s.revealSpeedValue = row.speed;
        StoreSettings(s);
        Open(TestStory("page"));
        Step();
        const int all = static_cast<int>(page().renderedText.size());
        ASSERT_EQ(all, 5);
        EXPECT_EQ(LinesShown(), row.shownAfterOneFrame < 0 ? all : row.shownAfterOneFrame);
        Step(9);
        EXPECT_EQ(LinesShown(), row.shownAfterTenFrames < 0 ? all : row.shownAfterTenFrames);
        // Every speed ends with the whole page shown and the choices offered.
        StepUntilChoicesShown();
        EXPECT_EQ(LinesShown(), all);
        EXPECT_FALSE(page().isTextAnimated);
        Wipe();
    }
}

TEST_F(ReadingSpeedTest, AutoContinueTakesOnlyALoneContinueAfterAReadingPause) {
    struct Row {
        const char* name;
        const char* knot;
        bool autoAdvance;
        bool advances;
    };
    const Row rows[] = {
        {"lone continue", "lone_continue", true, true},
        {"off by default", "lone_continue", false, false},
        {"continue among other choices", "character_creation", true, false},
        {"a single choice that is not continue", "lone_after", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Settings s;
        s.autoAdvanceValue = row.autoAdvance;
        StoreSettings(s);
        Open(TestStory("page"), row.knot);
        StepUntil([this] { return page().ChoicesRevealed(); });
        const std::vector<std::string> before = PageLines();
        // The lone choice fades in 0.1 s + 0.5 s after the text; then "A short line to
        // read." (21 characters) is given 2 + 21/15 = 3.4 s.
        StepSeconds(0.6 + 3.4 - 0.2);
        EXPECT_EQ(PageLines(), before) << "too early";
        StepSeconds(0.4);
        if (row.advances) {
            ASSERT_EQ(PageLines().size(), before.size() + 1) << "continued onto the same page";
            EXPECT_EQ(PageLines().back(), "\tAfter the pause.");
        } else {
            StepSeconds(20.0);
            EXPECT_EQ(PageLines(), before);
        }
        Wipe();
    }
}

TEST(ReadingFont, TheDyslexiaFriendlyStyleKeepsCyrillicInAFaceThatHasIt) {
    struct Row {
        int style;
        const char* language;
        const char* font;
    };
    const Row rows[] = {
        {0, "en", engine::fonts::FANCY},     {1, "ru", engine::fonts::SERIF},
        {2, "en", engine::fonts::DYSLEXIC},  {2, "bg", engine::fonts::FALLBACK},
        {2, "ru", engine::fonts::FALLBACK},
    };
    for (const Row& row : rows) {
        Settings s;
        s.fontStyleValue = row.style;
        EXPECT_EQ(std::string(ReadingSettings::ReadingFont(s, row.language)), row.font) << row.style << " " << row.language;
    }
}

TEST(ReadingPace, TheAutoContinuePauseGrowsWithTheTextWithinBounds) {
    EXPECT_FLOAT_EQ(FontHelper::GetAutoAdvanceSeconds(0), 2.0f);
    EXPECT_FLOAT_EQ(FontHelper::GetAutoAdvanceSeconds(150), 12.0f);
    EXPECT_FLOAT_EQ(FontHelper::GetAutoAdvanceSeconds(100000), 20.0f);
    // Read characters: code points, not bytes, and no markup tokens.
    EXPECT_EQ(FontHelper::ReadCharacters("First line."), 11u);
    EXPECT_EQ(FontHelper::ReadCharacters("Жълт"), 4u);
    EXPECT_EQ(FontHelper::ReadCharacters(">>META>> >>META_ICON>> A remark."), 9u);
    EXPECT_EQ(FontHelper::ReadCharacters(">>unclosed"), 10u);
}

}  // namespace
}  // namespace Kelvane
