// The front-end screens in the colour themes, drawn for real (renderer, fonts, art and the
// languages' stories) in a phone-shaped and a desktop window, at 100 % and 175 % interface
// size: the language choice, the loader, the menu with its question, options, extras
// (achievements, some locked; credits) and gallery, and the intro up to character
// creation. On each screen every text region, found from the laid-out labels, and the
// keyboard focus ring that Tab shows are measured on the drawn pixels:
// - high contrast: every region and the ring at 7:1 or more;
// - standard: ordinary text at 4.5:1 or more, and (so the 7:1 measure can fail) some
//   region below 7:1 somewhere.
// The frames are written to <build>/screenshots for people to look at.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <utility>

#include "FrontendFixture.h"
#include "common/ScreenshotRig.h"
#include "common/ThemeChecks.h"
#include "engine/widgets/Label.h"
#include "game/frontend/ExtrasView.h"
#include "game/frontend/IntroView.h"
#include "game/frontend/MenuController.h"
#include "game/frontend/StartScreens.h"
#include "game/shell/GalleryView.h"
#include "game/shell/ModalController.h"
#include "game/shell/OptionsView.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane::testing {
namespace {

class FrontendThemeTest : public FrontendFixture, public ::testing::WithParamInterface<test_support::ThemeLook> {
public:
    void SetUp() override {
        const test_support::ThemeLook look = GetParam();
        const std::filesystem::path assets = KELVANE_ASSETS_DIR;
        const std::filesystem::path script = assets / "story" / (std::string(look.lang) + ".json");
        if (!std::filesystem::exists(assets / "fonts") || !std::filesystem::exists(assets / "art"))
            GTEST_SKIP() << "no built fonts or art in " << assets << " (build kelvane_fonts and kelvane_art)";
        if (!std::filesystem::exists(script)) GTEST_SKIP() << "no compiled story " << script << " (build kelvane_story)";
        story = script;
        rig = std::make_unique<test_support::ScreenshotRig>(look.width, look.height);
        FrontendFixture::SetUp();
        rig->ProvideTo(*world);
        Settings settings;
        settings.highContrastValue = look.highContrast;
        settings.uiScaleValue = look.uiScale;
        files->Save(settings, SettingsManager::FILE_NAME);
        prefs->SetLanguage(look.lang);
    }
    void TearDown() override {
        DropWorld();
        FrontendFixture::TearDown();
    }

    // Draws the screen, measures its text (inside `window` when given) and, after Tab,
    // its focus ring.
    void Check(const std::string& screen, const engine::GameObject* window = nullptr, bool focus = true) {
        const std::string name = "frontend_theme_" + screen + "_" + test_support::ThemeLookName(GetParam());
        const engine::Image frame = rig->Shoot(*world, name);
        EXPECT_FALSE(world->log().Contains("UiImage:")) << "a picture did not load";
        EXPECT_GT(check_.Text(*world, frame, screen, window, test_support::ScreenshotPath(name)), 0u) << screen;
        if (!focus) return;
        if (!test_support::ShownFocusFrame(*world)) {
            Press(engine::Key::Tab);
            Frames(2);
        }
        check_.Ring(*world, rig->Shoot(*world, name + "_focus"), screen, test_support::ScreenshotPath(name + "_focus"));
    }

    // A locked button in high contrast shows its lock by its shape: the middle of its top
    // edge is the ground (an enabled button's edge runs there), its corner brackets stand
    // at 7:1 against its ground. The standard look dims it instead.
    void CheckLockedLook(engine::Button& locked, engine::Button& enabled) {
        ASSERT_FALSE(locked.IsInteractable());
        const engine::Image frame = rig->Draw(*world);
        const auto edge = [&](engine::Button& button, bool corner) {
            const engine::RectF box = test_support::ScreenBox(button.rectTransform());
            const float depth = box.h * 0.2f;
            const engine::RectF strip = corner ? engine::RectF{box.x, box.y, depth, depth}
                                               : engine::RectF{box.x + box.w / 3, box.y, box.w / 3, depth / 2};
            double brightest = 0;
            // From the first row wholly inside the button: the row above is the sky's.
            for (int y = static_cast<int>(std::ceil(strip.y)) + 1; y < static_cast<int>(strip.y + strip.h); ++y)
                for (int x = static_cast<int>(strip.x); x < static_cast<int>(strip.x + strip.w); ++x)
                    brightest = std::max(brightest, test_support::Luminance(frame.At(x, y)));
            // The button's own ground: inside its edge, above its caption's glyphs.
            const double ground = test_support::Luminance(frame.At(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h * 0.22f)));
            return std::pair{brightest, test_support::Ratio(brightest, ground)};
        };
        if (GetParam().highContrast) {
            EXPECT_GE(edge(enabled, false).second, 7.0) << "an enabled button's edge runs along its top";
            EXPECT_LT(edge(locked, false).second, 1.5) << "the locked button's edge is broken in the middle";
            EXPECT_GE(edge(locked, true).second, 7.0) << "the locked button's corners stand out";
        } else {
            EXPECT_LT(edge(locked, false).first, edge(enabled, false).first * 0.8) << "the locked button is dimmed";
        }
    }

    std::unique_ptr<test_support::ScreenshotRig> rig;
    test_support::ThemeCheck check_{GetParam().highContrast};
};

TEST_P(FrontendThemeTest, EveryTextAndTheFocusRingStandOut) {
    const test_support::ThemeLook look = GetParam();
    prefs->SetLanguage("");
    Load(SceneNames::LANGUAGE);
    Seconds(1.0);
    ASSERT_EQ(SettingsManager::Current().highContrastValue, look.highContrast) << "the stored look is in force";
    Check("language");

    prefs->SetLanguage(look.lang);
    Load(SceneNames::LOADER);
    world->FindComponent<FillAnimation>()->seconds = 3;  // caught part-way
    Seconds(1.2);
    Check("loader", nullptr, false);  // nothing to press

    Load(SceneNames::MENU);
    Seconds(1.2);
    Check("menu");  // "Resume" is locked: there is no save
    MenuController& menu = *MenuController::Instance;
    CheckLockedLook(*menu.menuView->resumeGameBtn, *menu.menuView->exitBtn);
    ASSERT_TRUE(Press(menu.menuView->exitBtn));
    Seconds(0.6);
    Check("question", &ModalController::Instance->Modal->gameObject());
    ModalController::Instance->AnswerNegative();
    Seconds(0.6);

    menu.ShowOptions();
    Seconds(0.6);
    for (int tab : {OptionsView::AUDIO_TAB, OptionsView::ACCESS_TAB}) {
        menu.optionsView->OnTabButtonClick(tab);
        Seconds(0.3);
        Check(tab == OptionsView::AUDIO_TAB ? "options_audio" : "options_access", &menu.optionsView->gameObject());
    }
    menu.optionsView->Hide();
    Seconds(0.6);

    Achievement earned;
    earned.ACH_BATTLEFIELD = true;
    earned.ACH_FOREVER_WAR = true;
    prefs->SetAchievementsJSON(SerializeAchievements(earned));
    menu.ShowExtras();
    Seconds(0.6);
    Check("achievements", &menu.extrasView->gameObject());  // the rest are locked
    ASSERT_TRUE(Press(menu.extrasView->tabButtons[ExtrasView::CREDITS_TAB]));
    Seconds(0.3);
    Check("credits", &menu.extrasView->gameObject());
    menu.extrasView->Hide();
    Seconds(0.6);

    ink::List images;
    images.items.push_back({"images", "picture_01_normal", 1});
    images.origins.push_back("images");
    Gamebook().Story().SetVariable("images", ink::Value(images));
    menu.ShowGallery();
    Seconds(0.6);
    Check("gallery", &menu.galleryView->gameObject());
    menu.galleryView->Hide();
    Seconds(0.6);

    Load(SceneNames::INTRO);
    Seconds(2.0);
    SkipIntroReveal();
    Seconds(2.0);
    Check("intro");
    ASSERT_TRUE(WalkIntroToCharacterCreation());
    Check("create");

    check_.Report(look);
}

INSTANTIATE_TEST_SUITE_P(Looks, FrontendThemeTest, ::testing::ValuesIn(test_support::ThemeLooks()),
                         [](const auto& info) { return test_support::ThemeLookName(info.param); });

}  // namespace
}  // namespace Kelvane::testing
