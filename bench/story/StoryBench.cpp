// The main scene's start (story created, save restored, first lines ready) and the cost of
// one frame (update and draw) with 500 printed lines on the page.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "game/gamebook/GamebookManager.h"
#include "game/main/MainController.h"
#include "game/main/MainScene.h"
#include "game/main/StoryAutoplay.h"
#include "game/shell/SceneNames.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"
#include "game/story/StoryView.h"

namespace {

using namespace Kelvane;
// One simulated frame. Step counts below convert to scene time with it: 60 * 12 steps are 12
// simulated seconds, however long they take to run.
constexpr double DT = 1.0 / 60.0;

// A World with the main scene's services, optionally drawing through `gfx`.
struct Game {
    // Only registers the main scene's layout. The caller loads the scene, so it can provide more
    // services first or start its timing at LoadScene.
    explicit Game(const std::filesystem::path& dir, const std::filesystem::path& story) {
        engine::WorldDef def;
        def.logToStderr = false;
        def.dataDir = dir;
        world = std::make_unique<engine::World>(def);
        files = std::make_unique<FileManager>(dir, world->log());
        prefs = std::make_unique<LocalStorage>(world->preferences());
        prefs->SetLanguage("en");
        sources = StorySources::InAssets(engine::FindAssetsDir());
        sources.storyOverride = story;
        world->services().Provide(*files);
        world->services().Provide(*prefs);
        world->services().Provide(sources);
        world->scenes().RegisterLayout(SceneNames::MAIN, BuildMainScene);
    }
    // The world shuts down while its services are still provided, and only then are they
    // withdrawn, in the reverse of the order they were provided. The members go last, also in
    // reverse, so the world outlives the file manager and the storage, which were built from its
    // log and preferences.
    ~Game() {
        world->Shutdown();
        world->services().Withdraw<StorySources>();
        world->services().Withdraw<LocalStorage>();
        world->services().Withdraw<FileManager>();
    }
    // Null until a main controller exists, so callers check it before reading the page.
    StoryView* Page() const { return MainController::Instance ? MainController::Instance->StoryView() : nullptr; }
    std::unique_ptr<engine::World> world;
    std::unique_ptr<FileManager> files;
    std::unique_ptr<LocalStorage> prefs;
    StorySources sources;
};

// Empties the directory first, so a save left by an earlier run cannot change what the benchmark
// starts from.
std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// From LoadScene to the end of the first frame: the gamebook reads the English story and
// the saved game of 8 choices, the page restores its lines.
void BM_MainSceneStart(benchmark::State& state) {
    const auto story = engine::FindAssetsDir() / "story" / "en.json";
    const auto dir = TempDir("kelvane-bench-start");
    {
        // This game only plays to produce the save. The block ends its life before timing starts,
        // so each timed game has to pick the story up from the files in the directory.
        Game game(dir, story);
        StoryAutoplay autoplay(*game.world, 8, {});
        game.world->scenes().LoadScene(SceneNames::MAIN);
        // Stops when the autoplay is done, or after 7200 steps (two simulated minutes) so that a
        // story that never gets there cannot hang the benchmark.
        for (int i = 0; i < 60 * 120 && !autoplay.finished(); ++i) {
            autoplay.BeforeStep();
            game.world->Step(DT);
        }
    }
    for (auto _ : state) {
        // Building the world and its services is left out; the clock runs from LoadScene on.
        state.PauseTiming();
        auto game = std::make_unique<Game>(dir, story);
        state.ResumeTiming();
        game->world->scenes().LoadScene(SceneNames::MAIN);
        game->world->Step(DT);
        if (!game->Page() || game->Page()->renderedText.empty()) state.SkipWithError("no lines on the page");
        // Destroying the game is not timed either. It is reset here by hand because leaving the
        // scope would do it with the clock running again.
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// while each iteration also pays for an untimed setup and teardown.
BENCHMARK(BM_MainSceneStart)->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame with 500 lines: World::Step (update, layout) and drawing the scene into the
// offscreen software renderer of a 720x1280 window (no present).
void BM_FrameWith500Lines(benchmark::State& state) {
    // Declaration order matters: the caches use the renderer and the renderer needs the session,
    // and destruction runs the other way round.
    engine::SdlSession session(engine::SdlSessionDef{.headless = true});
    engine::RendererDef def;
    def.width = static_cast<int>(state.range(0));
    def.height = static_cast<int>(state.range(1));
    def.headless = true;
    engine::Renderer renderer(def);
    engine::FontLibrary fonts(engine::FindAssetsDir() / "fonts");
    engine::TextureCache textures(renderer, engine::FindAssetsDir());
    engine::TextCache text(renderer, fonts);
    const auto dir = TempDir("kelvane-bench-frame");
    {
        // The inner block destroys the game before the renderer and caches it draws with.
        Game game(dir, std::filesystem::path(STORY_BENCH_DIR) / "long_page.json");
        engine::World& world = *game.world;
        world.services().Provide(renderer);
        world.services().Provide(fonts);
        world.services().Provide(textures);
        world.services().Provide(text);
        world.scenes().LoadScene(SceneNames::MAIN);
        engine::DrawContext context{renderer, text, fonts, textures};
        for (int i = 0; i < 60 * 12; ++i) world.Step(DT);  // every line revealed, choices shown
        // A page with any other number of lines would give a figure that cannot be compared, so it
        // is reported as an error.
        if (!game.Page() || game.Page()->renderedText.size() != 500) state.SkipWithError("the page lacks its 500 lines");
        // Takes the picture off the page, then lets one more simulated second pass before the
        // timing begins.
        game.Page()->HideImage();
        for (int i = 0; i < 60; ++i) world.Step(DT);
        double update = 0, draw = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Step(DT);
            const auto t1 = std::chrono::steady_clock::now();
            renderer.ResetDrawState();
            renderer.Clear(engine::colors::BLACK);
            engine::DrawWorld(world, context);
            // Draw calls are only queued until something forces them out. Flushing before t2 is
            // taken puts the real drawing into draw_ms and keeps it out of the next frame's
            // update.
            renderer.Flush();
            const auto t2 = std::chrono::steady_clock::now();
            update += std::chrono::duration<double, std::milli>(t1 - t0).count();
            draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        // Averages per frame: 100 frames with 250 ms of updates in total give 2.5. Together the
        // two counters split the time the benchmark itself reports.
        state.counters["update_ms"] = update / static_cast<double>(state.iterations());
        state.counters["draw_ms"] = draw / static_cast<double>(state.iterations());
        // Withdrawn in the reverse of the order provided, while the game still lives; its
        // destructor withdraws only the services it provided itself.
        world.services().Withdraw<engine::TextCache>();
        world.services().Withdraw<engine::TextureCache>();
        world.services().Withdraw<engine::FontLibrary>();
        world.services().Withdraw<engine::Renderer>();
    }
}
BENCHMARK(BM_FrameWith500Lines)->Args({720, 1280})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// A full page of the English story as a player meets it, picture and all (character
// creation, after 6 choices), in both window shapes: one step, one real draw into the
// software renderer (no present), and the signature pass with which the main loop decides
// whether the frame needs drawing at all.
void BM_FullStoryPage(benchmark::State& state) {
    engine::SdlSession session(engine::SdlSessionDef{.headless = true});
    engine::RendererDef def;
    def.width = static_cast<int>(state.range(0));
    def.height = static_cast<int>(state.range(1));
    def.headless = true;
    engine::Renderer renderer(def);
    engine::FontLibrary fonts(engine::FindAssetsDir() / "fonts");
    engine::TextureCache textures(renderer, engine::FindAssetsDir());
    engine::TextCache text(renderer, fonts);
    const auto dir = TempDir("kelvane-bench-page");
    {
        Game game(dir, engine::FindAssetsDir() / "story" / "en.json");
        engine::World& world = *game.world;
        world.services().Provide(renderer);
        world.services().Provide(fonts);
        world.services().Provide(textures);
        world.services().Provide(text);
        {
            // The autoplay lives only in this block, so no further choices are made while the page
            // settles and is measured.
            StoryAutoplay autoplay(world, 6, {});
            world.scenes().LoadScene(SceneNames::MAIN);
            for (int i = 0; i < 60 * 120 && !autoplay.finished(); ++i) {
                autoplay.BeforeStep();
                world.Step(DT);
            }
        }
        // 600 steps, ten simulated seconds, so the timed frames show a page at rest and not lines
        // still appearing.
        for (int i = 0; i < 60 * 10; ++i) world.Step(DT);  // the page revealed and still
        if (!game.Page() || game.Page()->renderedText.empty()) state.SkipWithError("no lines on the page");
        engine::DrawContext context{renderer, text, fonts, textures};
        double update = 0, draw = 0, sign = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Step(DT);
            const auto t1 = std::chrono::steady_clock::now();
            renderer.ResetDrawState();
            renderer.Clear(engine::colors::BLACK);
            engine::DrawWorld(world, context);
            renderer.Flush();
            const auto t2 = std::chrono::steady_clock::now();
            // Repeats the same reset, clear and draw as the real pass, with no Step in between, so
            // both passes see the same scene. There is no Flush here: what is timed is walking the
            // scene and computing the signature.
            renderer.BeginSignature();
            renderer.ResetDrawState();
            renderer.Clear(engine::colors::BLACK);
            engine::DrawWorld(world, context);
            benchmark::DoNotOptimize(renderer.EndSignature());
            // The three spans follow one another without a gap, so the time reported for an
            // iteration is about the sum of update, draw and signature.
            const auto t3 = std::chrono::steady_clock::now();
            update += std::chrono::duration<double, std::milli>(t1 - t0).count();
            draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
            sign += std::chrono::duration<double, std::milli>(t3 - t2).count();
        }
        const auto n = static_cast<double>(state.iterations());
        state.counters["update_ms"] = update / n;
        state.counters["draw_ms"] = draw / n;
        state.counters["signature_ms"] = sign / n;
        world.services().Withdraw<engine::TextCache>();
        world.services().Withdraw<engine::TextureCache>();
        world.services().Withdraw<engine::FontLibrary>();
        world.services().Withdraw<engine::Renderer>();
    }
}
// The arguments are width and height: first the tall window, then the wide one.
BENCHMARK(BM_FullStoryPage)->Args({720, 1280})->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
