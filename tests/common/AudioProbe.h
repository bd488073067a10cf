#pragma once
// Measuring mixed audio in tests: test tones, loudness over a window and the frequency
// of a tone, read from a PcmBuffer (usually a WAV the mixer wrote).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/audio/Wav.h"

namespace audio_probe {

// A sine tone with 5 ms fades at both ends (no clicks).
inline engine::PcmBuffer Tone(double hz, double seconds, double amplitude = 0.5, int channels = 1, int rate = 44100) {
    engine::PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = channels;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    const double fade = 0.005 * rate;
    pcm.samples.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double edge = std::min({1.0, i / fade, (frames - 1 - i) / fade});
        const double v = amplitude * edge * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
    }
    return pcm;
}

inline std::size_t FrameAt(const engine::PcmBuffer& pcm, double seconds) {
    return std::min(pcm.frames(), static_cast<std::size_t>(std::max(0.0, seconds) * pcm.sampleRate));
}

// Root mean square of every sample between the two times, full scale = 1.
inline double Rms(const engine::PcmBuffer& pcm, double from, double to) {
    const std::size_t a = FrameAt(pcm, from) * pcm.channels;
    const std::size_t b = FrameAt(pcm, to) * pcm.channels;
    if (b <= a) return 0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += (pcm.samples[i] / 32768.0) * (pcm.samples[i] / 32768.0);
    return std::sqrt(sum / static_cast<double>(b - a));
}

inline double Db(double rms) { return rms > 0 ? 20 * std::log10(rms) : -std::numeric_limits<double>::infinity(); }

// The frequency of a steady tone between the two times (first channel), from the
// distance between its first and last rising zero crossings; 0 when there are fewer than
// two.
inline double Frequency(const engine::PcmBuffer& pcm, double from, double to) {
    const std::size_t a = FrameAt(pcm, from);
    const std::size_t b = FrameAt(pcm, to);
    const auto at = [&](std::size_t f) { return static_cast<double>(pcm.samples[f * pcm.channels]); };
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t f = a + 1; f < b; ++f) {
        if (at(f - 1) < 0 && at(f) >= 0) {
            const double t = static_cast<double>(f - 1) + (-at(f - 1)) / (at(f) - at(f - 1));
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * pcm.sampleRate / (last - first);
}

// The quietest of the consecutive `window`-second slices between the two times, in dB:
// a gap or click-free join shows as a minimum close to the steady level.
inline double QuietestDb(const engine::PcmBuffer& pcm, double from, double to, double window = 0.01) {
    double quietest = std::numeric_limits<double>::infinity();
    for (double t = from; t + window <= to; t += window) quietest = std::min(quietest, Db(Rms(pcm, t, t + window)));
    return quietest;
}

// Where sound is heard: the start of the first and the end of the last `window`-second
// slice louder than `thresholdDb`, and how many seconds of slices in between are; all 0
// for silence. Speech has pauses between words, so `voiced` is below `end - start`.
struct Heard {
    double start = 0;
    double end = 0;
    double voiced = 0;
};

inline Heard HeardSpan(const engine::PcmBuffer& pcm, double thresholdDb = -45, double window = 0.02) {
    Heard heard;
    bool any = false;
    for (double t = 0; t + window <= pcm.seconds(); t += window) {
        if (Db(Rms(pcm, t, t + window)) < thresholdDb) continue;
        if (!any) heard.start = t;
        any = true;
        heard.end = t + window;
        heard.voiced += window;
    }
    return heard;
}

}  // namespace audio_probe
