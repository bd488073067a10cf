// The panel and the side windows drawn for real on the game's stories, English and
// Russian, in a phone-shaped and a desktop window. The frames are written to
// <build>/screenshots for people to look at; the test checks that text was drawn.

#include "SideWindowsFixture.h"
#include "common/ScreenshotRig.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/widgets/Canvas.h"
#include "game/gamebook/CheckpointsManager.h"
#include "game/main/CheckpointsManagerView.h"
#include "game/shell/GalleryView.h"
#include "game/ui/TooltipView.h"

namespace Kelvane {
namespace {

struct WindowShot {
    const char* window;  // panel, map_out, map_in, secrets, sheet, gallery, viewer, checkpoints, tooltip
    const char* lang;
    int width, height;
};

class SideWindowsScreenshotTest : public SideWindowsTest, public ::testing::WithParamInterface<WindowShot> {};

TEST_P(SideWindowsScreenshotTest, TheWindowIsDrawn) {
    const WindowShot row = GetParam();
    const std::filesystem::path story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (std::string(row.lang) + ".json");
    if (!std::filesystem::exists(story)) GTEST_SKIP() << story << " is not built";
    test_support::ScreenshotRig rig(row.width, row.height);
    beforeLoad = [&] {
        prefs->SetLanguage(row.lang);
        rig.ProvideTo(*world);
    };
    OpenWindows("mission_board", story);
    StepUntil([this] { return controller().isMapFunctional; }, 1200);
    StageWindow(row.window);
    const std::string name = std::string(row.window) + "_" + row.lang + "_" + std::to_string(row.width) + "x" +
                             std::to_string(row.height);
    const engine::Image frame = rig.Shoot(*world, name);
    const auto out = test_support::ScreenshotPath(name);
    const int light = test_support::LightPixels(frame, 0, row.height);
    EXPECT_GT(light, row.width * row.height / 500) << "hardly any text drawn; see " << out;
    if (std::string(row.window) == "tooltip") {
        EXPECT_TRUE(Find<TooltipView>().isVisible);
    }
    Close();
    world.reset();
}

std::vector<WindowShot> Shots() {
    std::vector<WindowShot> rows;
    for (const char* window : {"panel", "map_out", "map_in", "secrets", "sheet", "gallery", "viewer", "checkpoints", "tooltip"})
        for (const char* lang : {"en", "ru"})
            for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1280, 720}}) rows.push_back({window, lang, w, h});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windows, SideWindowsScreenshotTest, ::testing::ValuesIn(Shots()), [](const auto& info) {
    return std::string(info.param.window) + "_" + info.param.lang + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
});

}  // namespace
}  // namespace Kelvane
