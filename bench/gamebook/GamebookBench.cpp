// Creation of the gamebook on the real English story (two runtimes, the stored game
// restored from a mid-game save, observers, mirror), the snapshot save, and what a save
// costs when the story build changed under it: the check that its state still fits, and
// the replay of its journal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/World.h"
#include "game/gamebook/Gamebook.h"
#include "game/gamebook/SaveReplay.h"
#include "game/storage/FileManager.h"
#include "game/storage/LocalStorage.h"
#include "game/storage/Serialization.h"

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

// A save of our corpus (tests/lint/saves/en), with its journal.
constexpr const char* kCorpusSaves[] = {"ending-the_end.sav", "checkpoint-mission_relay.sav"};

std::shared_ptr<Kelvane::GamebookState> CorpusSave(benchmark::State& state) {
    const auto path = std::filesystem::path(KELVANE_SOURCE_DIR) / "tests" / "lint" / "saves" / "en" /
                      kCorpusSaves[state.range(0)];
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto saved = Kelvane::Deserialize<Kelvane::GamebookState>(bytes);
    if (!saved || !saved->identity) throw std::runtime_error(path.string() + ": no save with a journal");
    state.SetLabel(kCorpusSaves[state.range(0)]);
    state.counters["steps"] = static_cast<double>(saved->identity->journal.size());
    return saved;
}

std::string StoryText(const Setup& setup) {
    std::ifstream in(setup.story, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A save from another build whose state still fits: parse, check, play on to the choices.
void BM_PlanRestoreStateFits(benchmark::State& state) {
    Setup setup;
    if (!std::filesystem::exists(setup.story)) {
        state.SkipWithError("build/assets/story/en.json is missing: build the kelvane_story target");
        return;
    }
    const auto saved = CorpusSave(state);
    const std::string json = StoryText(setup);
    for (auto _ : state) {
        const Kelvane::RestorePlan plan = Kelvane::PlanRestore(*saved, json, "fnv1a64:0000000000000000");
        if (plan.outcome != Kelvane::RestoreOutcome::Loads) state.SkipWithError(plan.reason.c_str());
    }
}
BENCHMARK(BM_PlanRestoreStateFits)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A save whose state no longer fits: the whole journal played again from the start.
void BM_ReplayJournal(benchmark::State& state) {
    Setup setup;
    if (!std::filesystem::exists(setup.story)) {
        state.SkipWithError("build/assets/story/en.json is missing: build the kelvane_story target");
        return;
    }
    const auto saved = CorpusSave(state);
    const std::string json = StoryText(setup);
    for (auto _ : state) {
        const Kelvane::RestorePlan plan = Kelvane::ReplayJournal(json, *saved->identity);
        if (plan.outcome != Kelvane::RestoreOutcome::Replayed) state.SkipWithError(plan.reason.c_str());
    }
}
BENCHMARK(BM_ReplayJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
