// The battle in the reader's look (high contrast at the largest interface size), drawn for
// real in a phone-shaped and a desktop window: the screen's labels and the battle menu's
// text, measured on the drawn pixels, stand at 7:1 or more, and none leaves the window.
// The frames are written to <build>/screenshots for people to look at.

#include <iostream>

#include "BattleSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "common/TextContrast.h"
#include "common/ThemeChecks.h"
#include "engine/widgets/Label.h"
#include "game/battle/BattleEffects.h"
#include "game/battle/BattleScene.h"
#include "game/battle/BattleWindows.h"
#include "game/storage/SettingsManager.h"

namespace Kelvane {
namespace {

struct Shape {
    int width, height;
};

class BattleThemeTest : public BattleSceneTest, public ::testing::WithParamInterface<Shape> {
protected:
    // Every shown label (inside `window` when given): its text inside the frame and at
    // 7:1 against what is behind it. Returns how many were measured.
    int Check(const engine::Image& frame, const std::string& screen, engine::GameObject* window) {
        const engine::RectF all{0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
        int measured = 0;
        for (engine::Label* label : world->FindComponents<engine::Label>()) {
            if (label->text.empty() || label->color.a < 0.5f || !test_support::Shown(label->gameObject())) continue;
            if (!label->rectTransform().canvas() || (window && !label->gameObject().IsChildOf(*window))) continue;
            const engine::RectF box = test_support::TextBox(*label);
            if (box.w <= 0) continue;
            EXPECT_TRUE(box.x >= -1 && box.y >= -1 && box.x + box.w <= all.w + 1 && box.y + box.h <= all.h + 1)
                << screen << ": \"" << label->text << "\" leaves the window";
            const test_support::Measured m = test_support::Contrast(frame, test_support::Intersect(box, all));
            if (m.pixels < 20) continue;
            ++measured;
            EXPECT_GE(m.ratio, 7.0) << screen << ": \"" << label->text << "\" (" << label->gameObject().name()
                                    << ") stands at " << m.ratio << ":1";
        }
        return measured;
    }
};

TEST_P(BattleThemeTest, LabelsAndTheMenuStandAtSevenToOneAtTheLargestSize) {
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    const Shape shape = GetParam();
    test_support::ScreenshotRig rig(shape.width, shape.height);
    beforeBattle = [&] {
        rig.ProvideTo(*world);
        Settings look;
        look.highContrastValue = true;
        look.uiScaleValue = 3;
        files->Save(look, SettingsManager::FILE_NAME);
        prefs->SetEnergy(15);
    };
    Open("mission_test", 21);
    StepUntilPlayersTurn();
    StepSeconds(1);
    const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    ASSERT_TRUE(SettingsManager::Current().highContrastValue) << "the stored look is in force";
    EXPECT_GE(Check(rig.Shoot(*world, "battle_reader_" + size), "battle", nullptr), 3) << "the fuel, items and objective";

    BattleUIController& ui = *BattleUIController::Instance;
    ui.OnMenuButtonClick();
    StepSeconds(0.8);
    ASSERT_TRUE(ui.menuView->isVisible);
    EXPECT_GE(Check(rig.Shoot(*world, "battle_reader_menu_" + size), "battle menu", &ui.menuView->gameObject()), 4)
        << "the title and the menu's buttons";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BattleThemeTest, ::testing::Values(Shape{720, 1280}, Shape{1280, 720}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// Every moment of a level in the colour themes, on the languages' stories, at 100 % and
// 175 %: the level card, the board with its labels, the menu, the objective, the tips and
// the defeat and victory announcements. Every text region (found from the laid-out
// labels) and, in the windows, the focus ring that Tab shows: 7:1 or more in high
// contrast; in the standard look ordinary text at 4.5:1, and some region below 7:1 (so the
// measure can fail).
class BattleMomentsThemeTest : public BattleSceneTest, public ::testing::WithParamInterface<test_support::ThemeLook> {
protected:
    void Check(test_support::ScreenshotRig& rig, const std::string& moment, DialogueView* window) {
        const std::string name = "battle_theme_" + moment + "_" + test_support::ThemeLookName(GetParam());
        engine::GameObject* within = window ? &window->gameObject() : nullptr;
        EXPECT_GT(check_.Text(*world, rig.Shoot(*world, name), moment, within, test_support::ScreenshotPath(name)), 0u)
            << moment;
        if (!window) return;
        Press(engine::Key::Tab);
        Step(2);
        check_.Ring(*world, rig.Shoot(*world, name + "_focus"), moment, test_support::ScreenshotPath(name + "_focus"));
    }

    test_support::ThemeCheck check_{GetParam().highContrast};
};

TEST_P(BattleMomentsThemeTest, EveryMomentOfALevelStandsOut) {
    if (!BattlePicturesBuilt()) GTEST_SKIP() << "the battle pictures are not built";
    const test_support::ThemeLook look = GetParam();
    story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(look.lang) + ".json");
    if (!std::filesystem::exists(story)) GTEST_SKIP() << "the stories are not built: " << story;
    language = look.lang;
    test_support::ScreenshotRig rig(look.width, look.height);
    beforeBattle = [&] {
        rig.ProvideTo(*world);
        Settings settings;
        settings.highContrastValue = look.highContrast;
        settings.uiScaleValue = look.uiScale;
        files->Save(settings, SettingsManager::FILE_NAME);
        prefs->SetEnergy(15);
        prefs->SetShowTips(false);  // the tips are opened below, once
    };
    closeObjective = false;
    Open("mission_raiders", 4);
    ASSERT_EQ(SettingsManager::Current().highContrastValue, look.highContrast) << "the stored look is in force";
    BattleUIController& hud = *BattleUIController::Instance;
    StepSeconds(1.0);
    ASSERT_TRUE(hud.levelImage->activeSelf());
    Check(rig, "card", nullptr);
    StepUntil([&] { return !hud.levelImage->activeSelf(); }, 900);
    StepSeconds(0.8);
    DialogueView* objective = nullptr;
    for (DialogueView* view : world->FindComponents<DialogueView>())
        if (view->isVisible) objective = view;
    ASSERT_NE(objective, nullptr) << "the first level shows its objective";
    Check(rig, "objective", objective);
    objective->Hide();
    StepSeconds(0.6);
    StepUntilPlayersTurn();
    Check(rig, "board", nullptr);

    hud.OnMenuButtonClick();
    StepSeconds(0.8);
    ASSERT_TRUE(hud.menuView->isVisible);
    Check(rig, "menu", hud.menuView);
    hud.ShowDialogue(*hud.tipsView);
    StepSeconds(0.8);
    ASSERT_TRUE(hud.tipsView->isVisible);
    Check(rig, "tips", hud.tipsView);
    hud.tipsView->Hide();
    StepSeconds(0.6);

    // Defeat first: the victory's orb would glow on for 20 s.
    hud.ShowGameOverScreen();
    StepSeconds(0.8);
    Check(rig, "defeat", hud.announcementView);
    hud.announcementView->Hide();
    StepSeconds(0.6);
    hud.ShowVictoryScreen();
    hud.effects->VictoryScreenFX();
    StepSeconds(1.1);
    Check(rig, "victory", hud.announcementView);

    check_.Report(look);
}

INSTANTIATE_TEST_SUITE_P(Looks, BattleMomentsThemeTest, ::testing::ValuesIn(test_support::ThemeLooks()),
                         [](const auto& info) { return test_support::ThemeLookName(info.param); });

}  // namespace
}  // namespace Kelvane
