// Costs of the battle: generating a board, one turn of the rules with four enemies, and a
// frame of the battle scene (World::Step plus drawing, flushed) in a tall and a wide window,
// plain, with every effect, and the effects' share alone, on the headless software renderer
// with the real pictures and fonts.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/fx/FloatingTexts.h"
#include "engine/fx/ParticleSystem.h"
#include "game/battle/BattleEffects.h"
#include "engine/gfx/AssetPaths.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/FontLibrary.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/SceneDrawing.h"
#include "engine/gfx/SdlSession.h"
#include "engine/gfx/TextCache.h"
#include "engine/gfx/TextureCache.h"
#include "game/battle/BattlePlanner.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/BattleScene.h"
#include "game/battle/BoardState.h"
#include "game/battle/GameManager.h"
#include "game/gamebook/GamebookManager.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/Settings.h"
#include "game/storage/SettingsManager.h"

namespace {

using Kelvane::BoardManager;
using Kelvane::BoardState;

void BM_GenerateBoard(benchmark::State& state) {
    BoardManager manager;
    engine::Random random(1);
    int level = 1;
    for (auto _ : state) {
        auto layout = manager.SetupScene(level, 6, random);
        benchmark::DoNotOptimize(layout);
        level = level % 30 + 1;
    }
}
BENCHMARK(BM_GenerateBoard)->Unit(benchmark::kMicrosecond);

// The player's step (or bump or chop) and the cell it enters, then every enemy's action.
void BM_TurnWithFourEnemies(benchmark::State& state) {
    BoardManager manager;
    engine::Random random(3);
    const Kelvane::BoardLayout layout = *manager.SetupScene(15, 6, random);
    BoardState board(layout, 1'000'000, 0);
    if (board.enemies().size() != 4) state.SkipWithError("expected four enemies at level 15");
    constexpr int DIRS[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    int turn = 0;
    for (auto _ : state) {
        const auto& d = DIRS[turn++ % 4];
        auto move = board.PlayerAttempt(d[0], d[1]);
        if (move.kind == Kelvane::MoveKind::Moved) benchmark::DoNotOptimize(board.PlayerEntered());
        if (move.kind == Kelvane::MoveKind::Chop) board.ChopWall(move.wallIndex);
        for (std::size_t e = 0; e < board.enemies().size(); ++e) {
            auto action = board.EnemyAttempt(e);
            if (action.kind == Kelvane::MoveKind::Attack) board.LoseFood(board.enemies()[e].playerDamage);
        }
    }
}
BENCHMARK(BM_TurnWithFourEnemies)->Unit(benchmark::kMicrosecond);

// The autoplay's plan for a whole level from its first turn: the first level of mission
// state.range(0) (0 the drill, 6 the gorge), over the boards of forty seeds in turn, as the
// last level (the objective a must) and as an earlier one (items and fuel priced).
void BM_PlanLevel(benchmark::State& state) {
    BoardManager manager;
    std::vector<BoardState> boards;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Kelvane::BattleRandom seeds(seed);
        engine::Random random(seeds.NextLevelSeed());
        boards.emplace_back(*manager.SetupScene(1, static_cast<int>(state.range(0)), random), 15, 0);
    }
    const bool lastLevel = state.range(1) != 0;
    std::size_t next = 0;
    for (auto _ : state) {
        Kelvane::BattlePlanner planner;
        benchmark::DoNotOptimize(planner.Next(boards[next], 3, lastLevel));
        next = (next + 1) % boards.size();
    }
}
BENCHMARK(BM_PlanLevel)->Args({0, 1})->Args({6, 1})->Args({6, 0})->Unit(benchmark::kMillisecond);

struct BattleFrame {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvane-bench-battle";
    engine::SdlSession session{engine::SdlSessionDef{.headless = true}};
    engine::Renderer renderer;
    engine::FontLibrary fonts{engine::FindAssetsDir() / "fonts"};
    engine::TextureCache textures{renderer, engine::FindAssetsDir()};
    engine::TextCache text{renderer, fonts};
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Kelvane::FileManager> files;
    std::unique_ptr<Kelvane::LocalStorage> prefs;
    Kelvane::BattleRandom battleRandom{11};

    // `uiScaleValue`: the reader's interface size (Settings::uiScaleValue, 3 is 175 %).
    BattleFrame(int width, int height, int uiScaleValue = 0)
        : renderer(engine::RendererDef{.width = width, .height = height, .headless = true}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WorldDef def;
        def.logToStderr = false;
        def.dataDir = dir;
        world = std::make_unique<engine::World>(def);
        files = std::make_unique<Kelvane::FileManager>(dir, world->log());
        prefs = std::make_unique<Kelvane::LocalStorage>(world->preferences());
        prefs->SetLanguage("en");
        Kelvane::Settings look;
        look.uiScaleValue = uiScaleValue;
        files->Save(look, Kelvane::SettingsManager::FILE_NAME);
        world->services().Provide(renderer);
        world->services().Provide(fonts);
        world->services().Provide(textures);
        world->services().Provide(text);
        world->services().Provide(*files);
        world->services().Provide(*prefs);
        world->services().Provide(battleRandom);
        world->scenes().RegisterLayout("Boot", [](engine::Scene& scene) {
            auto& book = scene.CreateObject("GamebookManager").AddComponent<Kelvane::GamebookManager>();
            book.storyOverride = engine::FindAssetsDir() / "story" / "en.json";
        });
        world->scenes().RegisterLayout(Kelvane::GameManager::SCENE, Kelvane::BuildBattleScene);
        world->scenes().LoadScene("Boot");
        world->Step(1.0 / 60.0);
        auto& book = *Kelvane::GamebookManager::Instance;
        book._isDebug = true;  // nothing is saved at the end
        book.MissionData = book.MissionFromKnot("mission_raiders", true);
        book.currentLevel = 14;  // level 15: four enemies
        world->scenes().LoadScene(Kelvane::GameManager::SCENE);
        for (int i = 0; i < 180; ++i) Frame();  // past the level card; pictures loaded
    }
    ~BattleFrame() {
        world->Shutdown();
        world.reset();
        std::filesystem::remove_all(dir);
    }
    void Frame() {
        world->Step(1.0 / 60.0);
        engine::DrawContext context{renderer, text, fonts, textures};
        renderer.Clear(engine::colors::BLACK);
        engine::DrawWorld(*world, context);
        // SDL only queues draw calls until a present or a read; without this the timed loop
        // measures the queueing and every frame's real drawing piles up for the teardown
        // (minutes of it, at thousands of frames).
        renderer.Flush();
    }
};

void BM_BattleFrame(benchmark::State& state) {
    BattleFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) frame.Frame();
}
BENCHMARK(BM_BattleFrame)->Args({720, 1280})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

// Every effect running: the victory's fireworks and orb, hit sparks and ten floating texts,
// each topped up when it runs out so the whole set stays on screen.
void TopUpEffects(Kelvane::BattleEffects& fx) {
    if (fx.fireworks->liveParticles() < 300)
        for (int i = 0; i < 5; ++i) fx.Firework();
    if (fx.glow->liveEffects() == 0) fx.GlowingOrb();
    if (fx.particles->liveParticles() == 0) fx.Show(Kelvane::BattleEffect::WallHit, {3, 3}, 0);
    for (std::size_t i = fx.texts->liveCount(); i < 10; ++i)
        fx.Show(Kelvane::BattleEffect::FuelGained, {static_cast<float>(i % 8), static_cast<float>(i / 2)}, 10);
}

// The battle frame with every effect running (TopUpEffects).
void FrameWithEffects(benchmark::State& state, int uiScaleValue) {
    BattleFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), uiScaleValue);
    Kelvane::BattleEffects& fx = *Kelvane::BattleUIController::Instance->effects;
    std::size_t particles = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        TopUpEffects(fx);
        frame.Frame();
        particles += fx.fireworks->liveParticles() + fx.glow->liveParticles() + fx.particles->liveParticles();
        ++frames;
    }
    state.counters["particles"] = frames ? static_cast<double>(particles) / static_cast<double>(frames) : 0;
    state.counters["texts"] = static_cast<double>(fx.texts->liveCount());
}
// The effects' own share of that frame: the same scene stepped, but only the effect layers
// drawn (fireworks, orb, sparks, ten texts) over a cleared window, and flushed.
void BM_EffectsOnly(benchmark::State& state) {
    BattleFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Kelvane::BattleEffects& fx = *Kelvane::BattleUIController::Instance->effects;
    engine::DrawContext context{frame.renderer, frame.text, frame.fonts, frame.textures};
    for (auto _ : state) {
        TopUpEffects(fx);
        frame.world->Step(1.0 / 60.0);
        frame.renderer.Clear(engine::colors::BLACK);
        fx.particles->Draw(context);
        fx.texts->Draw(context);
        fx.glow->Draw(context);
        fx.fireworks->Draw(context);
        frame.renderer.Flush();
    }
}
BENCHMARK(BM_EffectsOnly)->Args({720, 1280})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

void BM_BattleFrameWithEffects(benchmark::State& state) { FrameWithEffects(state, 0); }
BENCHMARK(BM_BattleFrameWithEffects)->Args({720, 1280})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
// At the largest interface size: larger cells and labels, fewer cells in view.
void BM_BattleFrameWithEffectsAt175(benchmark::State& state) { FrameWithEffects(state, 3); }
BENCHMARK(BM_BattleFrameWithEffectsAt175)->Args({720, 1280})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
