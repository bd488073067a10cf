// What live reload costs while the author only reads: the watch stepped once a frame with
// nothing changed. Most frames only count time down; a look (one stat per file) comes
// every quarter second of frame time. The sources are the live-reload test story (four
// files); no compiler is started.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/shell/StoryWatch.h"

namespace {

Kelvane::StoryWatchDef IdleDef() {
    Kelvane::StoryWatchDef def;
    def.source = std::filesystem::path(WATCH_STORY_DIR) / "main.ink";
    def.compiler = "/nonexistent/compile.sh";  // never started: nothing changes
    def.outputDir = std::filesystem::temp_directory_path() / "kelvane-watch-bench";
    return def;
}

// One frame at 60 fps.
void BM_WatchIdleFrame(benchmark::State& state) {
    Kelvane::StoryWatch watch(IdleDef());
    for (auto _ : state) benchmark::DoNotOptimize(watch.Step(1.0 / 60));
}
BENCHMARK(BM_WatchIdleFrame);

// One look at the files (every step is a look).
void BM_WatchLook(benchmark::State& state) {
    Kelvane::StoryWatchDef def = IdleDef();
    def.pollSeconds = 0;
    Kelvane::StoryWatch watch(def);
    for (auto _ : state) benchmark::DoNotOptimize(watch.Step(1.0 / 60));
    state.counters["files"] = static_cast<double>(watch.Files().size());
}
BENCHMARK(BM_WatchLook);

}  // namespace
