#pragma once
// Sources of 16-bit PCM frames for the channels: an Ogg Vorbis file read as it plays, or
// samples already in memory.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/audio/Wav.h"

namespace engine::detail {

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Reads up to `frames` interleaved frames into `out`; returns how many, 0 at the end.
    virtual std::size_t Read(std::int16_t* out, std::size_t frames) = 0;
    // Back to the first frame (for looping).
    virtual void Rewind() = 0;
    // Total length in frames.
    virtual std::size_t totalFrames() const = 0;
};

// Throws engine::FileError when the file cannot be opened, AudioError naming the file
// when it is not an Ogg Vorbis stream of one or two channels.
std::unique_ptr<Decoder> OpenVorbis(const std::filesystem::path& path);
std::unique_ptr<Decoder> OpenPcm(std::shared_ptr<const PcmBuffer> pcm);

}  // namespace engine::detail
