// The story page drawn for real, English and Russian, in a phone-shaped and a desktop
// window: the text is drawn, the page fills a narrow window and stays a reading column in
// a wide one. The frames are written to <build>/screenshots for people to look at.

#include "MainSceneFixture.h"
#include "common/ScreenshotRig.h"
#include "engine/gfx/AssetPaths.h"
#include "game/shell/ModalController.h"
#include "game/story/StoryView.h"

namespace Kelvane {
namespace {

struct ShotRow {
    const char* name;
    const char* story;  // "en" or "ru" for the game's story, else a test story
    int width, height;
    const char* knot = "";  // "" for the story's own start
    bool modal = false;     // the new-game question over the page
};

class ScreenshotTest : public MainSceneTest, public ::testing::WithParamInterface<ShotRow> {};

TEST_P(ScreenshotTest, ThePageIsDrawnReadably) {
    const ShotRow row = GetParam();
    const std::string name = row.story;
    const std::filesystem::path story = name == "en" || name == "ru"
                                            ? std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (name + ".json")
                                            : TestStory(name);
    if (!std::filesystem::exists(story)) GTEST_SKIP() << story << " is not built";
    test_support::ScreenshotRig rig(row.width, row.height);
    beforeLoad = [&] { rig.ProvideTo(*world); };
    Open(story, row.knot);
    StepUntilChoicesShown();
    page().HideImage();
    if (row.modal) page().OnStoryButton(StoryButton::NewGame);
    StepSeconds(1);
    const std::string shot = std::string("story_") + row.name;
    const engine::Image frame = rig.Shoot(*world, shot);
    const auto out = test_support::ScreenshotPath(shot);

    // Text: light pixels in the upper half of the page (or of the dialog, which sits lower).
    const int light = row.modal ? test_support::LightPixels(frame, row.height / 3, row.height * 2 / 3)
                                : test_support::LightPixels(frame, 80, row.height / 2);
    // A page of text, or the three short captions of a dialog.
    EXPECT_GT(light, row.modal ? 600 : row.width * row.height / 400) << "no text drawn; see " << out;
    // A narrow window is all page; a wide one keeps a column of at most 900 units.
    const engine::Color edge = frame.At(4, row.height / 2);
    if (row.modal) {
        EXPECT_LT(frame.At(4, row.height / 2).b, 24) << "the dialog dims the page";
    } else if (row.width < row.height) {
        EXPECT_EQ(edge.b, 38) << "the page reaches the window's edge";
    } else {
        EXPECT_EQ(edge.b, 24) << "beside the column lies the backdrop";
        EXPECT_EQ(frame.At(row.width / 2, 20).b, 38) << "the column is the page";
    }
    Close();
    world.reset();
}

INSTANTIATE_TEST_SUITE_P(Pages, ScreenshotTest,
                         ::testing::Values(ShotRow{"en_720x1280", "en", 720, 1280}, ShotRow{"en_1280x720", "en", 1280, 720},
                                           ShotRow{"ru_720x1280", "ru", 720, 1280}, ShotRow{"ru_1280x720", "ru", 1280, 720},
                                           ShotRow{"ru_marks_720x1280", "ru_page", 720, 1280},
                                           ShotRow{"ru_marks_1280x720", "ru_page", 1280, 720},
                                           ShotRow{"buttons_and_dialog_720x1280", "page", 720, 1280, "story_end", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
