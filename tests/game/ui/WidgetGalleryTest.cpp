// Renders the widget gallery headless through the real renderer and fonts, and checks the
// picture and the caches.

#include "game/ui/WidgetGalleryScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/widgets/UiFactory.h"

namespace Kelvane {
namespace {

// Builds the session, renderer, caches and world in order of need, then loads the gallery scene.
// Tests call Frames to advance and draw, then read back pixels, cache counters or widget text.
class WidgetGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::path assets = KELVANE_ASSETS_DIR;
        // Skipping ends SetUp here with all pointers still null. The test body is not run, but
        // TearDown is, hence its check on world.
        if (!std::filesystem::exists(assets / "fonts"))
            GTEST_SKIP() << "no built fonts in " << assets << " (build the kelvane_fonts target)";
        session = std::make_unique<engine::SdlSession>(engine::SdlSessionDef{.headless = true});
        engine::RendererDef def;
        def.headless = true;
        renderer = std::make_unique<engine::Renderer>(def);
        fonts = std::make_unique<engine::FontLibrary>(assets / "fonts");
        textures = std::make_unique<engine::TextureCache>(*renderer, assets);
        text = std::make_unique<engine::TextCache>(*renderer, *fonts);
        engine::WorldDef worldDef;
        worldDef.logToStderr = false;
        world = std::make_unique<engine::World>(worldDef);
        // The services are registered before the scene is loaded, so the widgets its layout
        // creates can find them from the start.
        world->services().Provide(*renderer);
        world->services().Provide(*fonts);
        world->services().Provide(*textures);
        world->services().Provide(*text);
        world->scenes().RegisterLayout(WIDGET_GALLERY_SCENE, BuildWidgetGalleryScene);
        world->scenes().LoadScene(WIDGET_GALLERY_SCENE);
    }
    void TearDown() override {
        // Shuts the world down while the renderer, fonts and caches it was given still exist.
        if (world) world->Shutdown();
    }
    // Each frame steps first and draws second, so the picture shows the state after that step.
    // Without the clear, pixels from earlier frames would remain and add to the brightness counts.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Step(1.0 / 60.0);
            renderer->Clear(engine::colors::BLACK);
            engine::DrawContext context{*renderer, *text, *fonts, *textures};
            engine::DrawWorld(*world, context);
        }
    }
    // The path is relative to the gallery canvas. The canvas may be scaled, so its rect is
    // converted to screen pixels, the units that both the read-back image and the mouse use.
    engine::RectF ScreenRect(const char* path) {
        engine::GameObject* object = world->Find("Gallery Canvas")->FindChild(path);
        EXPECT_NE(object, nullptr) << path;
        auto* rt = object->GetComponent<engine::RectTransform>();
        return rt->canvas()->CanvasRectToScreen(rt->canvasRect());
    }
    // Pixels in the rect brighter than `level` (0..255 luminance).
    static int Bright(const engine::Image& image, const engine::RectF& r, int level) {
        int count = 0;
        // Bounds are truncated to whole pixels, and the right and bottom edges are left out.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.Bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.Right()); ++x) {
                engine::Color c = image.At(x, y);
                // Integer luminance with weights 3, 6 and 1 out of 10. White gives 255, while pure
                // green gives 153 and just passes a level of 150.
                if ((c.r * 3 + c.g * 6 + c.b) / 10 > level) ++count;
            }
        return count;
    }

    // Members are destroyed in reverse order, so the world goes first and the session last. Keep
    // each one below those it is built from.
    std::unique_ptr<engine::SdlSession> session;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::FontLibrary> fonts;
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::TextCache> text;
    std::unique_ptr<engine::World> world;
};

TEST_F(WidgetGalleryTest, DrawsTextWindowAndClipsTheScrollPage) {
    Frames(30);
    engine::Image frame = renderer->ReadPixels();
    EXPECT_GT(Bright(frame, ScreenRect("Title"), 150), 400) << "the title is written";
    EXPECT_GT(Bright(frame, ScreenRect("Column 2/Window area/Window/Body"), 150), 300) << "the window is shown";
    engine::RectF play = ScreenRect("Column 1/Buttons/Play");
    engine::RectF disabled = ScreenRect("Column 1/Buttons/Disabled");
    // Compares the two buttons with each other, not with a fixed count, and uses a lower level
    // than the text checks so that dimmer pixels count too.
    EXPECT_GT(Bright(frame, play, 90), 2 * Bright(frame, disabled, 90)) << "the disabled button is dimmed";
    // Just below the page the later lines must be clipped away: no text there.
    engine::RectF page = ScreenRect("Column 2/Page");
    // A strip 4 pixels high, starting one pixel below the page so that a partly covered edge row
    // is not counted.
    engine::RectF below{page.x, page.Bottom() + 1, page.w, 4};
    EXPECT_EQ(Bright(frame, below, 150), 0);
    EXPECT_GT(Bright(frame, page, 150), 1000) << "the first lines are visible";
}

// The first five frames fill the caches and settle the layout. After that the rasterize counter,
// which covers all text, and the layout counter of one label must both stand still.
TEST_F(WidgetGalleryTest, UnchangedTextIsNeverRasterizedAgain) {
    Frames(5);
    std::size_t rasterized = text->RasterizeCount();
    auto* page = world->Find("Gallery Canvas")->FindChild("Column 2/Page/Content");
    ASSERT_NE(page, nullptr);
    auto* firstLine = page->Child(0).GetComponent<engine::Label>();
    int layouts = firstLine->layoutCount();
    Frames(20);  // the typewriter and the radial fill keep moving meanwhile
    EXPECT_EQ(text->RasterizeCount(), rasterized);
    EXPECT_EQ(firstLine->layoutCount(), layouts);
}

// The click is given in screen pixels and must be mapped back through the canvas scale to hit the
// button. The frames run first so that the button's rect is laid out before it is read.
TEST_F(WidgetGalleryTest, ClickingPlayCountsThroughTheScaledCanvas) {
    Frames(2);
    engine::RectF play = ScreenRect("Column 1/Buttons/Play");
    engine::Vector2 centre = play.Center();
    world->input().MoveMouse(centre);
    world->input().PressMouse(engine::MouseButton::Left, centre);
    // A frame runs between press and release so that the UI sees them as two separate states;
    // together they must count as exactly one click.
    Frames(1);
    world->input().ReleaseMouse(engine::MouseButton::Left, centre);
    Frames(1);
    auto* counter = world->Find("Gallery Canvas")->FindChild("Column 1/Counter")->GetComponent<engine::Label>();
    EXPECT_EQ(counter->text, "Clicks: 1 · Нажатий: 1");
}

}  // namespace
}  // namespace Kelvane
