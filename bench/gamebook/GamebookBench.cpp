// Creation of the gamebook on the real English story (two runtimes, the stored game
// restored from a mid-game save, observers, mirror) and the snapshot save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "game/gamebook/Gamebook.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"

namespace {

struct Setup {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvane-bench-gamebook";
    std::filesystem::path story = std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / "en.json";
    std::unique_ptr<engine::World> world;
    std::unique_ptr<Kelvane::FileManager> files;
    std::unique_ptr<Kelvane::LocalStorage> prefs;

    Setup() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WorldDef def;
        def.dataDir = dir;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        files = std::make_unique<Kelvane::FileManager>(dir, world->log());
        prefs = std::make_unique<Kelvane::LocalStorage>(world->preferences());
    }
    Kelvane::GamebookServices services() { return {&world->log(), files.get(), prefs.get()}; }

    // Plays 30 choices by the round-robin rule and saves, so creation has a mid-game save.
    void MakeMidGameSave() {
        Kelvane::Gamebook gb;
        gb.storyENJSON = story;
        gb.Create(services());
        bool created = false;
        for (int picks = 0; picks < 30; ++picks) {
            while (gb.Story().CanContinue()) gb.Story().Continue();
            const auto& choices = gb.Story().CurrentChoices();
            if (choices.empty()) {
                // The intro stops for character creation; the intro scene jumps on.
                if (created || !gb.JumpTo("character_creation")) break;
                created = true;
                continue;
            }
            gb.Story().ChooseChoiceIndex(picks % static_cast<int>(choices.size()));
        }
        gb.SaveGamebookState();
    }
};

void BM_CreateWithMidGameSave(benchmark::State& state) {
    Setup setup;
    if (!std::filesystem::exists(setup.story)) {
        state.SkipWithError("build/assets/story/en.json is missing: build the kelvane_story target");
        return;
    }
    setup.MakeMidGameSave();
    for (auto _ : state) {
        Kelvane::Gamebook gb;
        gb.storyENJSON = setup.story;
        gb.Create(setup.services());
        benchmark::DoNotOptimize(gb.Days());
    }
}
BENCHMARK(BM_CreateWithMidGameSave)->Unit(benchmark::kMillisecond);

void BM_SnapshotSave(benchmark::State& state) {
    Setup setup;
    if (!std::filesystem::exists(setup.story)) {
        state.SkipWithError("build/assets/story/en.json is missing: build the kelvane_story target");
        return;
    }
    setup.MakeMidGameSave();
    Kelvane::Gamebook gb;
    gb.storyENJSON = setup.story;
    gb.Create(setup.services());
    for (auto _ : state) gb.SaveGamebookState();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(setup.dir / "GamebookManager.sav"));
}
BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
