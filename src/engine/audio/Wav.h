#pragma once
// 16-bit PCM WAV files: the mixer's file output (--audio-out) and what tests and the
// sound build read back.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace engine {

// Interleaved 16-bit samples.
struct PcmBuffer {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Reads a PCM WAV file (16-bit, any rate, mono or stereo). Throws engine::FileError when it
// cannot be opened, engine::LoadError naming the file and the fault when it is not such a
// file.
PcmBuffer ReadWav(const std::filesystem::path& path);

// Writes a WAV file as it is produced. The header is brought up to date after every
// Write, so the file on disk is a complete WAV at all times (a killed run still leaves a
// readable file).
class WavWriter {
public:
    // Creates or truncates the file. Throws engine::FileError.
    WavWriter(const std::filesystem::path& path, int sampleRate, int channels);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends interleaved frames. Throws engine::FileError when the disk refuses them.
    void Write(const std::int16_t* samples, std::size_t frames);
    std::size_t framesWritten() const { return frames_; }
    const std::filesystem::path& path() const { return path_; }

private:
    void WriteHeader();

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    int sampleRate_;
    int channels_;
    std::size_t frames_ = 0;
};

}  // namespace engine
