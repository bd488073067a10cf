// The controls panel, its tooltip and the side windows (character sheet, mysteries, world
// map with its sites and a briefing, checkpoints, gallery and a picture) in the colour
// themes, drawn for real on the languages' stories in a phone-shaped and a desktop window,
// at 100 % and 175 % interface size. On each, every text region, found from the laid-out
// labels, and the focus ring that Tab shows are measured on the drawn pixels:
// - high contrast: every region and the ring at 7:1 or more;
// - standard: ordinary text at 4.5:1 or more, and (so the 7:1 measure can fail) some
//   region below 7:1 somewhere.
// The locked buttons on the way (the panel's button of the open window, the mysteries'
// and checkpoints' load buttons before a pick, the map's accept before a site) are
// measured with the rest. Frames go to <build>/screenshots for people to look at.

#include <iostream>

#include "SideWindowsFixture.h"
#include "common/ScreenshotRig.h"
#include "common/ThemeChecks.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/shell/GalleryView.h"
#include "game/storage/SettingsManager.h"
#include "game/ui/TooltipView.h"

namespace Kelvane {
namespace {

class SideWindowsThemeTest : public SideWindowsTest, public ::testing::WithParamInterface<test_support::ThemeLook> {
protected:
    // The window a reader looks at now: the tooltip's box, the newest open window, or (the
    // panel) the whole screen.
    engine::GameObject* Shown(const std::string& window) {
        if (window == "tooltip") return &Find<TooltipView>().gameObject();
        engine::GameObject* shown = nullptr;
        for (const engine::Ref<DialogueView>& view : controller().dialogues)
            if (view && view->isVisible) shown = &view->gameObject();
        return window == "panel" ? nullptr : shown;
    }

    test_support::ThemeCheck check_{GetParam().highContrast};
};

TEST_P(SideWindowsThemeTest, EveryTextAndTheFocusRingStandOut) {
    const test_support::ThemeLook look = GetParam();
    const std::filesystem::path story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(look.lang) + ".json");
    if (!std::filesystem::exists(story)) GTEST_SKIP() << story << " is not built";
    test_support::ScreenshotRig rig(look.width, look.height);
    beforeLoad = [&] {
        Settings settings;
        settings.highContrastValue = look.highContrast;
        settings.uiScaleValue = look.uiScale;
        files->Save(settings, SettingsManager::FILE_NAME);
        prefs->SetLanguage(look.lang);
        rig.ProvideTo(*world);
    };
    OpenWindows("mission_board", story);
    StepUntil([this] { return controller().isMapFunctional; }, 1200);
    ASSERT_EQ(SettingsManager::Current().highContrastValue, look.highContrast) << "the stored look is in force";
    // The mysteries' level numbers keep their own gold and grey on the standard look's teal
    // buttons (about 3:1 to 4.4:1); high contrast draws them on black.
    if (!look.highContrast) check_.exempt["Points"] = "the mysteries' own node colours on the standard button";
    for (const char* window : {"panel", "tooltip", "sheet", "secrets", "checkpoints", "gallery", "viewer", "map_out", "map_in"}) {
        StageWindow(window);
        const std::string name = std::string("side_theme_") + window + "_" + test_support::ThemeLookName(look);
        engine::GameObject* shown = Shown(window);
        if (std::string(window) != "panel" && std::string(window) != "tooltip") {
            ASSERT_NE(shown, nullptr) << window << " is open";
        }
        if (std::string(window) == "checkpoints" && look.highContrast) {
            // An unchecked box stands at 3:1 against its card (the usual minimum for a
            // control's edge); the checked one's mark at 3:1 against the box.
            const engine::Image frame = rig.Draw(*world);
            const auto& toggles = Find<CheckpointsManagerView>().checkpointsToggle;
            ASSERT_GE(toggles.size(), 2u);
            const auto centre = [&](engine::GameObject& object) {
                const engine::RectF box = test_support::ScreenBox(*object.GetComponent<engine::RectTransform>());
                return test_support::Luminance(frame.At(static_cast<int>(box.x + box.w / 2), static_cast<int>(box.y + box.h / 2)));
            };
            engine::GameObject& unchecked = *toggles[0]->gameObject().FindChild("Background");
            const engine::RectF box = test_support::ScreenBox(*unchecked.GetComponent<engine::RectTransform>());
            const double card = test_support::Luminance(frame.At(static_cast<int>(box.x) - 6, static_cast<int>(box.y + box.h / 2)));
            EXPECT_GE(test_support::Ratio(centre(unchecked), card), 3.0) << "the unchecked box on its card";
            EXPECT_GE(test_support::Ratio(centre(*toggles[1]->gameObject().FindChild("Background/Checkmark")), centre(unchecked)), 3.0)
                << "the check mark on its box";
        }
        const std::size_t measured = check_.Text(*world, rig.Shoot(*world, name), window, shown, test_support::ScreenshotPath(name));
        if (std::string(window) != "viewer") {  // a picture alone
            EXPECT_GT(measured, 0u) << window;
        }
        // The tooltip follows the pointer; the picture viewer takes the arrow keys and has
        // nothing to focus.
        if (std::string(window) == "tooltip" || std::string(window) == "viewer") continue;
        Press(engine::Key::Tab);
        Step(2);
        check_.Ring(*world, rig.Shoot(*world, name + "_focus"), window, test_support::ScreenshotPath(name + "_focus"));
    }
    check_.Report(look);
}

INSTANTIATE_TEST_SUITE_P(Looks, SideWindowsThemeTest, ::testing::ValuesIn(test_support::ThemeLooks()),
                         [](const auto& info) { return test_support::ThemeLookName(info.param); });

}  // namespace
}  // namespace Kelvane
