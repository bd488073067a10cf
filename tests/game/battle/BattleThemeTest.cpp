// The battle in the reader's look (high contrast at the largest interface size), drawn for
// real in a phone-shaped and a desktop window: the screen's labels and the battle menu's
// text, measured on the drawn pixels, stand at 7:1 or more, and none leaves the window.
// The frames are written to <build>/screenshots for people to look at.

#include "BattleSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "common/TextContrast.h"
#include "engine/widgets/Label.h"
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

}  // namespace
}  // namespace Kelvane
