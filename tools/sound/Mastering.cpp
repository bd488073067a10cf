/*
 * Measures and prepares 16-bit PCM sound. IntegratedLoudness, PeakDb and BandShares only measure;
 * Level uses the first two to choose a gain, and Describe prints the results of all three.
 * MidiSeconds works out a tune's length from its MIDI file, in seconds, the unit WrapLoop takes
 * for a loop. WrapLoop and Trim return new buffers, while Level changes the samples it is given.
 */
#include "Mastering.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <stdexcept>

namespace sound {
namespace {

// Lies below any finite gate or target, and is not finite itself, which is how Level recognises
// silence.
constexpr double SILENCE = -std::numeric_limits<double>::infinity();

// One biquad section, direct form I.
struct Biquad {
    // The coefficients are already divided by a0, so the formula below has no a0 term.
    double b0, b1, b2, a1, a2;
    // The last two inputs and outputs. They belong to one signal, so two channels must not share a
    // filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, x2 would receive the new sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages (a high shelf for the head, then a high pass), derived for
// any sample rate from their analogue prototypes.
std::pair<Biquad, Biquad> KWeighting(double rate) {
    double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    // Fits the corner frequency to the sample rate, so the filter acts at the same pitch at 44100
    // Hz as at 48000 Hz.
    double k = std::tan(std::numbers::pi * f0 / rate);
    // Decibels to a factor: 10^(3.99984 / 20) is about 1.585. Low frequencies pass the shelf
    // unchanged and the highest are raised by this factor.
    const double vh = std::pow(10.0, gain / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(std::numbers::pi * f0 / rate);
    a0 = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 adds up to zero, so a constant offset in the samples does not count
    // as loudness.
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    return {shelf, highPass};
}

// The logarithm of zero has no finite value, so silence is answered apart. A mean square of 1
// gives -0.691.
double ToLufs(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : SILENCE; }

// Reads n bytes, at most four, with the highest first: 01 E0 gives 480. Reading past the end
// throws out_of_range, which MidiSeconds reports as a file that ends too early.
std::uint32_t Be(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    return v;
}

// Seven bits per byte, with the top bit set while more follow: 81 48 gives 1 * 128 + 72 = 200.
// Leaves `at` behind the last byte read.
std::uint32_t VarLen(const std::vector<std::uint8_t>& b, std::size_t& at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t c = b.at(at++);
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) break;
    }
    return v;
}

// Works in place and needs a length that is a power of two. The result is not scaled, which does
// not matter to BandShares, as it forms ratios.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements into bit-reversed order: with n = 8, index 1 (001) trades places with 4
    // (100). The test i < j swaps a pair once; a second swap would undo it.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

double IntegratedLoudness(const engine::PcmBuffer& pcm) {
    const std::size_t frames = pcm.frames();
    if (frames == 0) return SILENCE;
    // K-weighted squares per frame, summed over the channels.
    std::vector<double> power(frames, 0.0);
    for (int c = 0; c < pcm.channels; ++c) {
        // Fresh filters for each channel, so the end of one does not ring on into the next.
        auto [shelf, highPass] = KWeighting(pcm.sampleRate);
        for (std::size_t f = 0; f < frames; ++f) {
            const double y = highPass(shelf(pcm.samples[f * pcm.channels + c] / 32768.0));
            power[f] += y * y;
        }
    }
    // Blocks of 0.4 s that start a quarter block apart: at 48000 Hz, 19200 frames every 4800. A
    // shorter sound is measured as a single block of its own length.
    const std::size_t block = std::min(frames, static_cast<std::size_t>(0.4 * pcm.sampleRate));
    const std::size_t hop = std::max<std::size_t>(1, block / 4);
    std::vector<double> blocks;
    for (std::size_t start = 0; start + block <= frames; start += hop) {
        double sum = 0;
        for (std::size_t f = start; f < start + block; ++f) sum += power[f];
        blocks.push_back(sum / static_cast<double>(block));
    }
    // Averages the power of the blocks above the gate, not their decibel values, and gives 0 when
    // none passes.
    const auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double b : blocks)
            if (ToLufs(b) > gate) sum += b, ++n;
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return SILENCE;
    // The second gate lies 10 below the loudness of the first pass: if that is -20, blocks at or
    // below -30 drop out, so quiet passages do not pull the result down.
    return ToLufs(gatedMean(ToLufs(absolute) - 10));
}

double PeakDb(const engine::PcmBuffer& pcm) {
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak ? 20 * std::log10(peak / 32768.0) : SILENCE;
}

double MidiSeconds(const std::filesystem::path& midi) {
    std::ifstream in(midi, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        if (b.size() < 14 || Be(b, 0, 4) != 0x4D546864) throw std::runtime_error("no MThd header");
        const std::uint32_t tracks = Be(b, 10, 2);
        const std::uint32_t division = Be(b, 12, 2);
        // With the top bit clear, the division is the number of ticks per quarter note, which the
        // sums below rely on.
        if (division & 0x8000) throw std::runtime_error("SMPTE time division is not supported");
        // Tempo changes from all tracks, sorted by tick, in microseconds per quarter note. The
        // entry at 0 is the MIDI default of 120 beats a minute; a change at tick 0 replaces it.
        std::map<std::uint64_t, std::uint32_t> tempo{{0, 500000}};
        std::uint64_t endTick = 0;
        std::size_t at = 8 + Be(b, 4, 4);
        for (std::uint32_t t = 0; t < tracks; ++t) {
            if (Be(b, at, 4) != 0x4D54726B) throw std::runtime_error("track " + std::to_string(t) + " has no MTrk header");
            const std::size_t end = at + 8 + Be(b, at + 4, 4);
            at += 8;
            std::uint64_t tick = 0;
            std::uint8_t status = 0;
            while (at < end) {
                tick += VarLen(b, at);
                std::uint8_t s = b.at(at);
                // A byte below 0x80 is no status but the first data byte of an event that repeats
                // the last status, so `at` stays on it.
                if (s & 0x80) ++at, status = s;
                if (status == 0xFF) {
                    const std::uint8_t type = b.at(at++);
                    const std::uint32_t len = VarLen(b, at);
                    if (type == 0x51 && len == 3) tempo[tick] = Be(b, at, 3);
                    if (type == 0x2F) endTick = std::max(endTick, tick);
                    at += len;
                } else if (status == 0xF0 || status == 0xF7) {
                    // The right side is evaluated first, so `at` is already past the length bytes
                    // when the length is added.
                    at += VarLen(b, at);
                } else {
                    const std::uint8_t kind = status & 0xF0;
                    // Program change and channel pressure carry one data byte, the other channel
                    // messages two.
                    at += (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                }
            }
            // Continues at the end the track header gave, wherever the last event stopped.
            at = end;
        }
        // abc2midi ends a track a few ticks after the music's last beat: the tune's length is
        // the end rounded to the nearest eighth note.
        const std::uint64_t eighth = division / 2;
        // With 480 ticks per quarter an eighth is 240, so 1925 becomes (1925 + 120) / 240 * 240 =
        // 1920.
        endTick = (endTick + eighth / 2) / eighth * eighth;
        double seconds = 0;
        std::uint64_t last = 0;
        std::uint32_t usPerQuarter = 500000;
        for (const auto& [tick, us] : tempo) {
            if (tick >= endTick) break;
            // The stretch up to a change is timed at the tempo before it. At 480 ticks per
            // quarter, 960 ticks at 600000 and 960 more at 300000 make 1.2 + 0.6 = 1.8 s.
            seconds += static_cast<double>(tick - last) * usPerQuarter / 1e6 / division;
            last = tick;
            usPerQuarter = us;
        }
        return seconds + static_cast<double>(endTick - last) * usPerQuarter / 1e6 / division;
    } catch (const std::out_of_range&) {
        throw std::runtime_error(midi.string() + ": the MIDI file ends inside an event");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(midi.string() + ": " + e.what());
    }
}

engine::PcmBuffer WrapLoop(const engine::PcmBuffer& pcm, double seconds) {
    engine::PcmBuffer out = pcm;
    const std::size_t ch = static_cast<std::size_t>(pcm.channels);
    // Rounded in frames and then multiplied by the channels, so a wrapped sample stays in its own
    // channel. `seconds` must come to at least one frame, since `loop` is the divisor below.
    const std::size_t loop = static_cast<std::size_t>(std::lround(seconds * pcm.sampleRate)) * ch;
    out.samples.assign(loop, 0);
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        const int v = out.samples[i % loop] + pcm.samples[i];
        // What rings on past the loop's end is added to its beginning. The sum is held within 16
        // bits, as it would otherwise wrap round to the opposite sign.
        out.samples[i % loop] = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
    }
    return out;
}

engine::PcmBuffer Trim(const engine::PcmBuffer& pcm, double thresholdDb) {
    const double threshold = 32768.0 * std::pow(10.0, thresholdDb / 20.0);
    const std::size_t ch = static_cast<std::size_t>(pcm.channels);
    // Start values that cross over: silent frames leave `first` at the frame count, above `last`,
    // and the result is then empty.
    std::size_t first = pcm.frames(), last = 0;
    for (std::size_t f = 0; f < pcm.frames(); ++f)
        for (std::size_t c = 0; c < ch; ++c)
            if (std::abs(pcm.samples[f * ch + c]) > threshold) first = std::min(first, f), last = f;
    engine::PcmBuffer out = pcm;
    if (first > last) {
        out.samples.clear();
        return out;
    }
    out.samples.assign(pcm.samples.begin() + static_cast<std::ptrdiff_t>(first * ch),
                       pcm.samples.begin() + static_cast<std::ptrdiff_t>((last + 1) * ch));
    // Five milliseconds, 220 frames at 44100 Hz. The last frame is multiplied by 0 and earlier
    // ones by growing fractions, so the cut does not end in a click.
    const std::size_t fade = std::min(out.frames(), static_cast<std::size_t>(0.005 * pcm.sampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        const std::size_t f = out.frames() - 1 - i;
        for (std::size_t c = 0; c < ch; ++c)
            out.samples[f * ch + c] = static_cast<std::int16_t>(out.samples[f * ch + c] * static_cast<double>(i) / fade);
    }
    return out;
}

double Level(engine::PcmBuffer& pcm, double targetLufs, double peakDb) {
    const double loudness = IntegratedLoudness(pcm);
    if (!std::isfinite(loudness)) return 0;
    // The smaller gain wins. At -20 LUFS with a target of -16 the loudness asks for 4 dB, but a
    // peak of -3 under a limit of -1 allows 2, so 2 is applied.
    const double gain = std::min(targetLufs - loudness, peakDb - PeakDb(pcm));
    const double scale = std::pow(10.0, gain / 20.0);
    for (std::int16_t& s : pcm.samples) s = static_cast<std::int16_t>(std::clamp(std::lround(s * scale), -32768L, 32767L));
    return gain;
}

// Looks at the first channel only, in whole pieces of 4096 frames; a shorter rest at the end is
// not counted.
Spectrum BandShares(const engine::PcmBuffer& pcm) {
    constexpr std::size_t N = 4096;
    const std::size_t ch = static_cast<std::size_t>(pcm.channels);
    double bands[3] = {0, 0, 0};
    std::vector<std::complex<double>> a(N);
    for (std::size_t start = 0; start + N <= pcm.frames(); start += N) {
        for (std::size_t i = 0; i < N; ++i) {
            // Fades both ends of the piece to zero, so that its cut edges do not smear energy
            // across the bands.
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (N - 1));
            a[i] = hann * pcm.samples[(start + i) * ch] / 32768.0;
        }
        Fft(a);
        // Bin 0, the constant offset, is left out, as is the upper half, which mirrors the lower
        // for real input. At 44100 Hz a bin is about 10.8 Hz wide: bin 23 (248 Hz) is low, bin 24
        // (258 Hz) is mid.
        for (std::size_t k = 1; k < N / 2; ++k) {
            const double hz = static_cast<double>(k) * pcm.sampleRate / N;
            bands[hz < 250 ? 0 : hz < 4000 ? 1 : 2] += std::norm(a[k]);
        }
    }
    const double total = bands[0] + bands[1] + bands[2];
    // Silence, or a sound shorter than one piece, gives a default Spectrum instead of a division
    // by zero.
    if (total <= 0) return {};
    return {bands[0] / total, bands[1] / total, bands[2] / total};
}

std::string Describe(const std::string& name, const engine::PcmBuffer& pcm) {
    const Spectrum s = BandShares(pcm);
    char line[256];
    // snprintf cuts the text to fit the buffer, so a very long name shortens the line instead of
    // overrunning it.
    std::snprintf(line, sizeof line, "%-14s %7.2f s  %6.1f LUFS  peak %5.1f dBFS  low/mid/high %2.0f/%2.0f/%2.0f %%",
                  name.c_str(), pcm.seconds(), IntegratedLoudness(pcm), PeakDb(pcm), 100 * s.low, 100 * s.mid,
                  100 * s.high);
    return line;
}

}  // namespace sound
