// Cost of one frame (World::Step plus drawing) of a story-like page: 300 rich-text lines
// in a scroll area on a 1080 x 1920 canvas, when nothing changes. Headless software
// renderer, real fonts, at 1280 x 720.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/widgets/UiFactory.h"
#include "game/ui/WidgetGalleryScene.h"

namespace {

struct Page {
    engine::SdlSession session{engine::SdlSessionDef{.headless = true}};
    engine::Renderer renderer{engine::RendererDef{.headless = true}};
    engine::FontLibrary fonts{engine::FindAssetsDir() / "fonts"};
    engine::TextureCache textures{renderer, engine::FindAssetsDir()};
    engine::TextCache text{renderer, fonts};
    std::unique_ptr<engine::World> world;
    engine::ScrollRect* scroll = nullptr;

    explicit Page(int lines) {
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        world->services().Provide(renderer);
        world->services().Provide(fonts);
        world->services().Provide(textures);
        world->services().Provide(text);
        auto& canvas = engine::ui::CreateCanvas(world->scenes().activeScene(), "Canvas", {1080, 1920}, 1);
        scroll = &engine::ui::CreateScrollArea(canvas.gameObject(), "Story", {1000, 1700});
        Kelvane::BuildRichTextPage(scroll->content->gameObject(), lines, 40);
    }
    void Frame() {
        world->Step(1.0 / 60.0);
        engine::DrawContext context{renderer, text, fonts, textures};
        renderer.Clear(engine::colors::BLACK);
        engine::DrawWorld(*world, context);
    }
};

void BM_StaticPageFrame(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) page.Frame();  // layout and rasterize once
    std::size_t rasterized = page.text.RasterizeCount();
    for (auto _ : state) page.Frame();
    state.counters["rasterized_during_run"] = static_cast<double>(page.text.RasterizeCount() - rasterized);
}
BENCHMARK(BM_StaticPageFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same page scrolled to its middle, so the visible lines come from deep in the list.
void BM_StaticPageFrameMiddle(benchmark::State& state) {
    Page page(300);
    for (int i = 0; i < 10; ++i) page.Frame();
    page.scroll->SetVerticalNormalizedPosition(0.5f);
    for (int i = 0; i < 10; ++i) page.Frame();
    for (auto _ : state) page.Frame();
}
BENCHMARK(BM_StaticPageFrameMiddle)->Unit(benchmark::kMicrosecond);

// Update only (no drawing): the layout pass, the event system and the scroll area.
void BM_StaticPageUpdateOnly(benchmark::State& state) {
    Page page(300);
    for (int i = 0; i < 10; ++i) page.Frame();
    for (auto _ : state) page.world->Step(1.0 / 60.0);
}
BENCHMARK(BM_StaticPageUpdateOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
