// `kelvane-ink bench`: times the runtime's main operations in-process, the way the
// reference driver tools/inkc/bench.js times inkjs, so the two lines can be compared.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <vector>

#include "Commands.h"
#include "Transcript.h"

namespace Kelvane::InkTool {
namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Sample {
    double load, play, save, restore;
    long lines;
};

// One repetition: load from text in memory, play through by the pick rule, save, restore.
// Returns 0, 1 when the story does not load, 3 on a story error.
int RunOnce(const std::string& json, Sample& s, std::string& error) {
    std::unique_ptr<ink::Story> loaded;
    auto t0 = Clock::now();
    try {
        loaded = std::make_unique<ink::Story>(json);
    } catch (const ink::StoryError& e) {
        error = e.what();
        return 1;
    }
    auto t1 = Clock::now();
    ink::Story& story = *loaded;
    try {
        int picks = 0;
        s.lines = 0;
        TranscriptWriter sink;
        PlayResult r = PlayByPickRule(story, nullptr, picks, DEFAULT_MAX_PICKS, INT_MAX, &s.lines);
        auto t2 = Clock::now();
        if (r == PlayResult::Error) {
            // Play again with output only to learn the message; not timed.
            ink::Story again(json);
            picks = 0;
            PlayByPickRule(again, &sink, picks);
            error = sink.errorMessage;
            return 3;
        }
        std::string state = story.StateToJson();
        auto t3 = Clock::now();
        story.LoadStateJson(state);
        auto t4 = Clock::now();
        s.load = Micros(t0, t1);
        s.play = Micros(t1, t2);
        s.save = Micros(t2, t3);
        s.restore = Micros(t3, t4);
        return 0;
    } catch (const std::exception& e) {
        error = e.what();
        return 3;
    }
}

}  // namespace

int BenchCommand(const std::string& storyPath, const std::string& storyJson, int reps, std::ostream& out) {
    std::vector<double> load, play, save, restore;
    long lines = 0;
    // The first repetition warms caches and the allocator and is not counted, as the
    // reference driver discards its first (unoptimised) run.
    for (int i = 0; i <= reps; ++i) {
        Sample s{};
        std::string error;
        if (int status = RunOnce(storyJson, s, error)) {
            std::cerr << storyPath << (status == 1 ? ": cannot load story: " : ": story error: ") << error << "\n";
            return status;
        }
        if (i == 0) continue;
        load.push_back(s.load);
        play.push_back(s.play);
        save.push_back(s.save);
        restore.push_back(s.restore);
        lines = s.lines;
    }
    out << "{\"load_us\":" << Median(load) << ",\"play_us\":" << Median(play) << ",\"save_us\":" << Median(save)
        << ",\"restore_us\":" << Median(restore) << ",\"lines\":" << lines << "}\n";
    return 0;
}

}  // namespace Kelvane::InkTool
