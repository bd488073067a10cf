// Benchmarks of the ink runtime's main operations on whole stories: load from JSON text in
// memory, one play-through by the transcript pick rule, state to JSON, state from JSON,
// and the heap a loaded story holds.
//
//   ink_bench [benchmark flags] [STORY.json ...]
// Without stories it uses the generated large story and the game's compiled stories.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Transcript.h"
#include "ink/Story.h"

// --- Heap accounting --------------------------------------------------------------------
// Every operator new of this program is counted by the allocator's usable size, so the
// memory benchmark can report what a loaded story holds and the peak while loading. The
// address sanitizer owns operator new itself, so there the accounting is off.
#if defined(__SANITIZE_ADDRESS__)
#define INK_BENCH_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INK_BENCH_COUNT_HEAP 0
#endif
#endif
#ifndef INK_BENCH_COUNT_HEAP
#define INK_BENCH_COUNT_HEAP 1
#endif

namespace {
std::atomic<long long> heapLive{0};
std::atomic<long long> heapPeak{0};
}  // namespace

#if INK_BENCH_COUNT_HEAP
namespace {
void* CountedAlloc(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    const long long now = heapLive += static_cast<long long>(malloc_usable_size(p));
    long long peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void CountedFree(void* p) noexcept {
    if (!p) return;
    heapLive -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
#endif

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One play-through by the pick rule; fails the benchmark on a story error.
void PlayThrough(benchmark::State& state, ink::Story& story) {
    int picks = 0;
    long lines = 0;
    if (Kelvane::InkTool::PlayByPickRule(story, nullptr, picks, Kelvane::InkTool::DEFAULT_MAX_PICKS, INT_MAX,
                                         &lines) == Kelvane::InkTool::PlayResult::Error)
        state.SkipWithError("story error during the play-through");
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_Load(benchmark::State& state, const std::string& json) {
    for (auto _ : state) {
        ink::Story story(json);
        benchmark::DoNotOptimize(&story);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}

void BM_Play(benchmark::State& state, const std::string& json) {
    for (auto _ : state) {
        state.PauseTiming();
        ink::Story story(json);
        state.ResumeTiming();
        PlayThrough(state, story);
    }
}

void BM_Save(benchmark::State& state, const std::string& json) {
    ink::Story story(json);
    PlayThrough(state, story);
    for (auto _ : state) benchmark::DoNotOptimize(story.StateToJson());
}

void BM_Restore(benchmark::State& state, const std::string& json) {
    ink::Story story(json);
    PlayThrough(state, story);
    const std::string saved = story.StateToJson();
    for (auto _ : state) story.LoadStateJson(saved);
    state.counters["state_bytes"] = static_cast<double>(saved.size());
}

// The heap held by a loaded story (the JSON text itself excluded) and the peak above the
// starting point while it loads.
void BM_Memory(benchmark::State& state, const std::string& json) {
    if (!INK_BENCH_COUNT_HEAP) {
        state.SkipWithError("no heap accounting under the address sanitizer");
        return;
    }
    for (auto _ : state) {
        const long long before = heapLive.load();
        heapPeak = before;
        auto story = std::make_unique<ink::Story>(json);
        state.counters["retained_bytes"] = static_cast<double>(heapLive.load() - before);
        state.counters["peak_bytes"] = static_cast<double>(heapPeak.load() - before);
        state.counters["json_bytes"] = static_cast<double>(json.size());
    }
}

std::vector<std::string> DefaultStories() {
    std::vector<std::string> stories{INK_BENCH_LARGE_STORY, INK_BENCH_HUGE_STORY};
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(INK_BENCH_ASSET_STORIES, ec))
        if (e.path().extension() == ".json") stories.push_back(e.path().string());
    return stories;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> stories(argv + 1, argv + argc);
    if (stories.empty()) stories = DefaultStories();
    // Benchmarks keep the texts for the whole run.
    static std::vector<std::string> texts;
    texts.reserve(stories.size());
    for (const auto& path : stories) {
        try {
            texts.push_back(ReadFile(path));
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 1;
        }
        const std::string& json = texts.back();
        const std::string name = std::filesystem::path(path).stem().string();
        benchmark::RegisterBenchmark(("Load/" + name).c_str(), BM_Load, json)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Play/" + name).c_str(), BM_Play, json)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Save/" + name).c_str(), BM_Save, json)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Restore/" + name).c_str(), BM_Restore, json)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Memory/" + name).c_str(), BM_Memory, json)->Iterations(1);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
