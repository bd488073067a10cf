#pragma once
// engine::AudioChannel: one voice of the mixer. It plays one clip at a time with its own
// volume (0 … 1), pitch (1 = as recorded; the library resamples, so pitch changes both
// speed and frequency), mute flag and loop flag. Muting keeps the clip playing silently,
// so unmuting resumes where the sound is.
//
// A stream clip is refilled by AudioMixer::Step; a sample clip needs nothing more once
// it plays. Main thread only. The channel may outlive its mixer (it then stays silent).

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer;

class AudioChannel {
public:
    static constexpr int STREAM_BUFFERS = 4;
    static constexpr int STREAM_FRAMES = 8192;  // per buffer: 0.19 s at 44.1 kHz

    // Throws AudioError when the library has no voice left.
    explicit AudioChannel(AudioMixer& mixer);
    ~AudioChannel();
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    // Stops what plays and takes `clip` (nullptr: no clip).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    void SetVolume(float volume);  // clamped to 0 … 1
    float volume() const { return volume_; }
    void SetPitch(float pitch);    // clamped to 0.25 … 4
    float pitch() const { return pitch_; }
    void SetMute(bool mute);
    bool mute() const { return mute_; }
    // A looping clip starts again at its end without a gap.
    void SetLoop(bool loop);
    bool loop() const { return loop_; }

    // Plays the clip from its start (again, if it was playing). Nothing without a clip.
    void Play();
    void Stop();
    // True from Play until the clip has been heard to its end (never, when looping) or
    // Stop. Muted playback counts as playing.
    bool IsPlaying() const;

    // Queues more of a stream as the library uses it up (AudioMixer::Step calls it).
    void Refill();

private:
    void ApplyGain();
    bool FillBuffer(unsigned buffer);
    void ReleaseStream();

    std::shared_ptr<detail::AlContext> context_;
    unsigned source_ = 0;
    std::array<unsigned, STREAM_BUFFERS> buffers_{};
    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<detail::Decoder> stream_;
    bool streamEnded_ = false;  // the decoder has given its last frame
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool loop_ = false;
};

}  // namespace engine
