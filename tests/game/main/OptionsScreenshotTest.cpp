// The options window's three tabs and the story page at the largest text size, drawn for
// real in English and Bulgarian in a phone-shaped and a desktop window, written to
// <build>/screenshots for people to look at. Checked by machine: the window lies inside
// the screen, its captions are the story's texts in that language, and no caption is
// wider than its box.

#include <algorithm>

#include "MainSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "engine/audio/AudioMixer.h"
#include "engine/speech/SpeechSynth.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/Selectable.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/shell/OptionsView.h"
#include "game/storage/SettingsManager.h"
#include "game/story/StoryView.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

struct OptionsShot {
    const char* lang;
    int width, height;
    int tab;  // -1: the story page at the largest text size
    int fontStyle = 0;  // of the story page shot: 2 is the dyslexia-friendly face
    bool voices = true;  // espeak-ng's voice data is found (the access tab's speech rows)
};

std::string ShotName(const OptionsShot& s) {
    const char* tabs[] = {"audio", "text", "language", "access"};
    return std::string(s.tab < 0 ? (s.fontStyle == 2 ? "dyslexic_text" : "largest_text") : tabs[s.tab]) + "_" + s.lang + "_" + std::to_string(s.width) + "x" +
           std::to_string(s.height) + (s.voices ? "" : "_no_voices");
}

class OptionsScreenshotTest : public MainSceneTest, public ::testing::WithParamInterface<OptionsShot> {};

TEST_P(OptionsScreenshotTest, DrawnInsideTheWindowInTheLanguage) {
    const OptionsShot shot = GetParam();
    const auto story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(shot.lang) + ".json");
    if (!std::filesystem::exists(story)) GTEST_SKIP() << story << " is not built";
    test_support::ScreenshotRig rig(shot.width, shot.height);
    engine::Log speechLog(false);
    const std::filesystem::path noVoices = dir / "no-voices";
    std::filesystem::create_directories(noVoices);
    engine::SpeechSynth synth({.dataDir = shot.voices ? std::filesystem::path() : noVoices}, speechLog);
    engine::AudioMixerDef silent;
    silent.output = engine::AudioOutput::None;
    engine::AudioMixer mixer(silent, speechLog);
    if (shot.tab < 0) {
        Settings largest;
        largest.fontSizeValue = 1;
        largest.lineHeightValue = 2;  // 2.0 lines: only a stored file offers it
        largest.fontStyleValue = shot.fontStyle;
        engine::Log log(false);
        FileManager(dir, log).Save(largest, SettingsManager::FILE_NAME);
    }
    beforeLoad = [&] {
        rig.ProvideTo(*world);
        world->services().Provide(synth);
        world->services().Provide(mixer);
        prefs->SetLanguage(shot.lang);
    };
    Open(story);
    StepUntilChoicesShown();
    page().HideImage();
    StepSeconds(1);
    OptionsView& options = *controller().optionsView;
    if (shot.tab >= 0) {
        controller().OpenOptionsWindow();
        StepSeconds(0.5);
        options.OnTabButtonClick(shot.tab);
        StepSeconds(0.5);
    }
    rig.Shoot(*world, "options_" + ShotName(shot));
    const auto out = test_support::ScreenshotPath("options_" + ShotName(shot));
    EXPECT_FALSE(world->log().Contains("UiImage:", engine::LogLevel::Warning)) << "a picture did not load";

    if (shot.tab < 0) {
        // The largest text: each line's box holds its wrapped text, and lines do not overlap.
        std::vector<engine::UiRect> boxes;
        for (const auto& line : page().renderedText) {
            auto* label = line->GetComponentInChildren<engine::Label>(true);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->fontSize, 28);
            EXPECT_FLOAT_EQ(label->lineSpacing, 2.0f);
            if (shot.fontStyle == 2) {
                EXPECT_EQ(label->font, std::string(std::string_view(shot.lang) == "en" ? engine::fonts::DYSLEXIC
                                                                                     : engine::fonts::FALLBACK));
            }
            const engine::UiRect r = label->GetComponent<engine::RectTransform>()->canvasRect();
            EXPECT_LE(label->PreferredHeight(r.width), r.height + 1) << "\"" << label->text << "\" is cut; see " << out;
            boxes.push_back(line->GetComponent<engine::RectTransform>()->canvasRect());
        }
        // The choices are read in the dyslexia-friendly face too, where it has the letters.
        if (shot.fontStyle == 2 && std::string_view(shot.lang) == "en") {
            EXPECT_FALSE(page().renderedChoices.empty());
            for (const auto& choice : page().renderedChoices) {
                ASSERT_TRUE(choice.get() && choice->choiceText);
                EXPECT_EQ(choice->choiceText->font, std::string(engine::fonts::DYSLEXIC));
            }
        }
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            const float overlap = std::min(boxes[i].y + boxes[i].height, boxes[i - 1].y + boxes[i - 1].height) -
                                  std::max(boxes[i].y, boxes[i - 1].y);
            EXPECT_LE(overlap, 0.5f) << "lines " << i - 1 << " and " << i << " overlap; see " << out;
        }
        return;
    }
    auto* panel = options.gameObject().FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    auto* panelRect = panel->GetComponent<engine::RectTransform>();
    const engine::RectF onScreen = panelRect->canvas()->CanvasRectToScreen(panelRect->canvasRect());
    EXPECT_GE(onScreen.x, 0);
    EXPECT_GE(onScreen.y, 0);
    EXPECT_LE(onScreen.x + onScreen.w, shot.width + 0.5f) << "see " << out;
    EXPECT_LE(onScreen.y + onScreen.h, shot.height + 0.5f) << "see " << out;
    EXPECT_EQ(options.title->text, GamebookManager::Instance->UiText("ui_options"));
    EXPECT_EQ(options.tabLabels[shot.tab]->text,
              GamebookManager::Instance->UiText(shot.tab == 0   ? "ui_audio"
                                                : shot.tab == 1 ? "ui_text"
                                                : shot.tab == 2 ? "ui_language"
                                                                : "ui_accessibility"));
    // Every caption of the open page and of the frame fits its box on one line; the note
    // on missing voices may take two lines of its box.
    for (engine::Label* label : panel->GetComponentsInChildren<engine::Label>(false)) {
        if (label->text.empty()) continue;
        const engine::UiRect box = label->GetComponent<engine::RectTransform>()->canvasRect();
        if (label == options.speechMessage) {
            EXPECT_LE(label->PreferredHeight(box.width), box.height + 1) << "\"" << label->text << "\" is cut; see " << out;
            continue;
        }
        EXPECT_LE(label->PreferredHeight(box.width), label->fontSize * label->lineSpacing * 1.6f)
            << "\"" << label->text << "\" wraps in a box " << box.width << " wide; see " << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, OptionsScreenshotTest,
                         ::testing::Values(OptionsShot{"en", 720, 1280, 0}, OptionsShot{"en", 720, 1280, 1},
                                           OptionsShot{"en", 720, 1280, 2}, OptionsShot{"en", 1280, 720, 0},
                                           OptionsShot{"en", 1280, 720, 1}, OptionsShot{"en", 1280, 720, 2},
                                           OptionsShot{"bg", 720, 1280, 0}, OptionsShot{"bg", 720, 1280, 1},
                                           OptionsShot{"bg", 720, 1280, 2}, OptionsShot{"bg", 1280, 720, 0},
                                           OptionsShot{"bg", 1280, 720, 1}, OptionsShot{"bg", 1280, 720, 2},
                                           OptionsShot{"en", 720, 1280, 3}, OptionsShot{"bg", 1280, 720, 3},
                                           OptionsShot{"ru", 720, 1280, 3}, OptionsShot{"en", 1280, 720, 3, 0, false},
                                           OptionsShot{"ru", 720, 1280, 3, 0, false}, OptionsShot{"en", 720, 1280, -1, 2},
                                           OptionsShot{"en", 1280, 720, -1, 2}, OptionsShot{"ru", 720, 1280, -1, 2},
                                           OptionsShot{"en", 720, 1280, -1}, OptionsShot{"en", 1280, 720, -1},
                                           OptionsShot{"bg", 720, 1280, -1}, OptionsShot{"bg", 1280, 720, -1}),
                         [](const auto& info) { return ShotName(info.param); });

}  // namespace
}  // namespace Kelvane
