#pragma once
// The last steps of making the game's sounds from their rendered WAV: loudness
// measurement (ITU-R BS.1770 K-weighted, gated), levelling to a common loudness, seamless
// loops and trimmed effects, and a rough spectrum for looking a sound over without
// listening.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"

namespace sound {

// Integrated loudness in LUFS (K-weighting, 400 ms blocks with 75% overlap, absolute
// gate -70 LUFS, relative gate -10 LU). A sound shorter than one block is measured as a
// single block. -infinity for silence.
double IntegratedLoudness(const engine::PcmBuffer& pcm);
// Highest absolute sample, in dB of full scale.
double PeakDb(const engine::PcmBuffer& pcm);

// The musical length of a standard MIDI file in seconds: the latest end-of-track rounded
// to the nearest eighth note, with every tempo change applied. Throws std::runtime_error naming the file for a file that
// is not a standard MIDI file.
double MidiSeconds(const std::filesystem::path& midi);

// A loop of exactly `seconds`: what sounds after that point (the reverb's and the last
// notes' release) is added onto the start, so the end runs into the start as if the music
// had gone on. A shorter buffer is padded with silence.
engine::PcmBuffer WrapLoop(const engine::PcmBuffer& pcm, double seconds);
// Cuts leading and trailing silence (below `thresholdDb`), with a short fade at the end
// so the cut is not heard as a click.
engine::PcmBuffer Trim(const engine::PcmBuffer& pcm, double thresholdDb = -60);
// Scales to `targetLufs`, lowered where needed so the peak stays at or below `peakDb`
// (-2 dBFS leaves room for the codec, whose output peaks a little higher). Returns the
// gain applied in dB.
double Level(engine::PcmBuffer& pcm, double targetLufs, double peakDb = -2);

// Share of the energy in bands: below 250 Hz, 250 Hz to 4 kHz, above 4 kHz (sums to 1).
struct Spectrum {
    double low = 0, mid = 0, high = 0;
};
Spectrum BandShares(const engine::PcmBuffer& pcm);

// A one-line summary: seconds, loudness, peak, band shares.
std::string Describe(const std::string& name, const engine::PcmBuffer& pcm);

}  // namespace sound
