// Save and load of a large "Checkpoints" file: 50 checkpoints of 200 printed lines each,
// every checkpoint with its own snapshot (a story state of about 4 KB) and page. The
// file size is reported as the counter file_bytes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "game/storage/FileManager.h"

namespace {

using namespace Kelvane;

// Builds the same data on every run, with no randomness and no clock, so file sizes and timings
// can be compared between runs.
Checkpoints BigCheckpoints() {
    auto mission = std::make_shared<MissionData>("SECURE THE RELAY", "+2 PRESTIGE", "3 FUEL", "2 DAYS", "MEDIUM", 2, 3,
                                                 "Collect the data cores", 4, "mission_relay");
    Checkpoints c;
    for (int i = 0; i < 50; ++i) {
        // Padding stops at the first size of 4000 bytes or more. For i = 0 the opening is 59 bytes
        // and each entry 53, so 75 entries bring it to 4034 before the tail is added.
        std::string state = R"({"inkSaveVersion":10,"flows":{"DEFAULT_FLOW":{"callstack":[)";
        while (state.size() < 4000) state += R"({"cPath":"act)" + std::to_string(i) + R"(.scene","idx":12,"exp":false,"type":0},)";
        // Each padding entry ends in a comma, so the empty object closes the array as valid JSON.
        state += R"({}]}},"variablesState":{"energy":7},"storySeed":41})";
        auto content = std::make_shared<RenderedContent>();
        for (int l = 0; l < 200; ++l) {
            std::string text = "Checkpoint " + std::to_string(i) + ", line " + std::to_string(l) +
                               ": the hangar lights flicker as the shuttle settles on the pad.";
            if (l % 3 == 0) content->PrintedLines.emplace_back(text);
            else content->PrintedLines.emplace_back(text, std::vector<std::string>{"CLASS: speech", "IMAGE: 4"});
        }
        // Odd checkpoints all point to the one mission object and even ones have none, so the data
        // holds both a shared reference and nulls.
        c.checkpoints.emplace_back(100 + i, "Chapter " + std::to_string(i + 1),
                                   std::make_shared<GamebookState>(state, i % 2 ? mission : nullptr), content);
    }
    return c;
}

// Built on the first call and kept until exit, so all four benchmarks work on the same object.
const Checkpoints& Data() {
    static const Checkpoints data = BigCheckpoints();
    return data;
}

struct Folder {
    Folder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_SerializeCheckpoints(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = Serialize(Data());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_DeserializeCheckpoints(benchmark::State& state) {
    // Serialized once before the loop, so only decoding from memory is timed.
    std::vector<std::uint8_t> bytes = Serialize(Data());
    for (auto _ : state) benchmark::DoNotOptimize(Deserialize<Checkpoints>(bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// Through FileManager: temporary file, flush to disk, rename.
void BM_SaveCheckpoints(benchmark::State& state) {
    // Declared first and so destroyed last: the directory is removed after the file manager that
    // uses it is gone.
    Folder folder;
    engine::Log log(false);
    FileManager files(folder.path, log);
    // Every iteration saves under the same name, so the size read afterwards is that of one save,
    // not a sum.
    for (auto _ : state) files.Save(Data(), "Checkpoints");
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(files.PathOf("Checkpoints")));
}

void BM_LoadCheckpoints(benchmark::State& state) {
    Folder folder;
    engine::Log log(false);
    FileManager files(folder.path, log);
    files.Save(Data(), "Checkpoints");
    for (auto _ : state) benchmark::DoNotOptimize(files.Load<Checkpoints>("Checkpoints"));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(files.PathOf("Checkpoints")));
}

BENCHMARK(BM_SerializeCheckpoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeserializeCheckpoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCheckpoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCheckpoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
