#pragma once
// engine::AudioClip: a sound that channels play. A sample clip (short effects) is decoded
// once into the audio library's memory; a stream clip (music) is decoded piece by piece
// while it plays, so a long track never sits in memory whole.
//
//   auto click = engine::AudioClip::Load(mixer, assets / "sound/click.ogg", ClipMode::Sample);
//   auto track = engine::AudioClip::Load(mixer, assets / "music/menu1.ogg", ClipMode::Stream);

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Wav.h"

namespace engine {

class AudioMixer;
namespace detail {
class AlContext;
class Decoder;
}  // namespace detail

enum class ClipMode { Sample, Stream };

class AudioClip {
public:
    // An Ogg Vorbis (.ogg) or 16-bit WAV (.wav) file. Throws engine::FileError when it
    // cannot be read, AudioError or engine::LoadError naming the file when it is not a
    // playable sound. A stream clip opens the file again each time it is played.
    static std::shared_ptr<AudioClip> Load(AudioMixer& mixer, const std::filesystem::path& path, ClipMode mode);
    // Samples made in memory (tests, generated tones). `name` is for messages.
    static std::shared_ptr<AudioClip> FromPcm(AudioMixer& mixer, PcmBuffer pcm, ClipMode mode, std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    ClipMode mode() const { return mode_; }
    double seconds() const { return seconds_; }

    // For the channels: a fresh decoder positioned at the start (stream clips), and the
    // library's buffer (sample clips, 0 for streams).
    std::unique_ptr<detail::Decoder> OpenStream() const;
    unsigned buffer() const { return buffer_; }

private:
    AudioClip(std::shared_ptr<detail::AlContext> context, std::string name, ClipMode mode);
    void Upload(detail::Decoder& decoder);

    std::shared_ptr<detail::AlContext> context_;
    std::string name_;
    ClipMode mode_;
    std::filesystem::path path_;             // stream from a file
    std::shared_ptr<const PcmBuffer> pcm_;   // stream from memory
    unsigned buffer_ = 0;
    double seconds_ = 0;
};

}  // namespace engine
