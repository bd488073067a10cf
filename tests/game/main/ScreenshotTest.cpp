// The story page drawn for real, English and Russian, in a phone-shaped and a desktop
// window: the text is drawn, the page fills a narrow window and stays a reading column in
// a wide one. The frames are written to <build>/screenshots for people to look at.

#include "MainSceneFixture.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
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

bool Light(engine::Color c) { return c.r > 170 && c.g > 170 && c.b > 170; }

TEST_P(ScreenshotTest, ThePageIsDrawnReadably) {
    const ShotRow row = GetParam();
    const std::string name = row.story;
    const std::filesystem::path story = name == "en" || name == "ru"
                                            ? std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (name + ".json")
                                            : TestStory(name);
    if (!std::filesystem::exists(story)) GTEST_SKIP() << story << " is not built";
    engine::SdlSession session(engine::SdlSessionDef{.headless = true});
    engine::RendererDef def;
    def.width = row.width;
    def.height = row.height;
    def.headless = true;
    engine::Renderer renderer(def);
    engine::FontLibrary fonts(std::filesystem::path(KELVANE_ASSETS_DIR) / "fonts");
    engine::TextureCache textures(renderer, KELVANE_ASSETS_DIR);
    engine::TextCache text(renderer, fonts);
    beforeLoad = [&] {
        world->services().Provide(renderer);
        world->services().Provide(fonts);
        world->services().Provide(textures);
        world->services().Provide(text);
    };
    Open(story, row.knot);
    StepUntilChoicesShown();
    page().HideImage();
    if (row.modal) page().OnStoryButton(StoryButton::NewGame);
    StepSeconds(1);
    renderer.ResetDrawState();
    renderer.Clear(engine::colors::BLACK);
    engine::DrawContext context{renderer, text, fonts, textures};
    engine::DrawWorld(*world, context);
    const engine::Image frame = renderer.ReadPixels();
    const auto out = std::filesystem::path(KELVANE_BINARY_DIR) / "screenshots" / (std::string("story_") + row.name + ".png");
    std::filesystem::create_directories(out.parent_path());
    engine::SavePng(frame, out);

    // Text: light pixels in the upper half of the page (or of the dialog, which sits lower).
    int light = 0;
    for (int y = row.modal ? row.height / 3 : 80; y < (row.modal ? row.height * 2 / 3 : row.height / 2); ++y)
        for (int x = 0; x < row.width; ++x) light += Light(frame.At(x, y));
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
