#pragma once
// engine::AudioMixer: the game's audio output. OpenAL Soft mixes every channel (volume,
// pitch, resampling) on its loopback device, and the mixer sends the result to one place:
//
// - Device: SDL's audio device, which pulls the mix on its own thread. When there is no
//   sound device, one warning is logged and the mixer goes on as None.
// - File: a 16-bit stereo WAV file, mixed exactly `dt` of audio per Step, so the file
//   follows the game's injected time frame by frame (headless tests, --audio-out).
// - None: mixed per Step and thrown away, so clips still end and playlists still advance.
//
// The app makes one mixer, provides it as a service and calls Step after every World
// step. Only one mixer exists at a time (the library has one current context).
//
//   engine::AudioMixer mixer({.output = engine::AudioOutput::File, .file = "out.wav"}, log);
//   engine::AudioChannel music(mixer);
//   music.SetClip(engine::AudioClip::Load(mixer, "menu1.ogg", engine::ClipMode::Stream));
//   music.Play();
//   for (int i = 0; i < 60; ++i) { world.Step(1.0 / 60); mixer.Step(1.0 / 60); }

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
class AlContext;
}

enum class AudioOutput { Device, File, None };

struct AudioMixerDef {
    AudioOutput output = AudioOutput::Device;
    std::filesystem::path file;  // for AudioOutput::File
    int sampleRate = 44100;
};

class AudioMixer {
public:
    // Throws AudioError when OpenAL Soft cannot mix (no loopback support), engine::FileError
    // when the WAV file cannot be created. A missing sound device is not an error.
    AudioMixer(const AudioMixerDef& def, Log& log);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Refills the streams, then (File and None) mixes `dt` seconds. Fractions of a sample
    // are carried to the next step, so a run of steps mixes exactly their total time.
    void Step(double dt);

    // What the mix goes to; Device falls back to None without a sound device.
    AudioOutput output() const { return output_; }
    int sampleRate() const;
    // Frames mixed by Step so far (File and None).
    std::size_t framesMixed() const { return framesMixed_; }
    // Scales everything (the listener's gain), 0 … 1.
    void SetMasterVolume(float volume);

    // For clips and channels.
    const std::shared_ptr<detail::AlContext>& context() const { return context_; }

private:
    static void DeviceCallback(void* self, unsigned char* stream, int bytes);
    bool OpenDevice();
    void MixSteps(std::size_t frames);

    Log& log_;
    std::shared_ptr<detail::AlContext> context_;
    AudioOutput output_;
    unsigned device_ = 0;  // SDL_AudioDeviceID
    bool sdlAudioStarted_ = false;
    std::unique_ptr<WavWriter> file_;
    std::vector<float> mix_;
    std::vector<std::int16_t> pcm_;
    double pendingFrames_ = 0;
    std::size_t framesMixed_ = 0;
};

}  // namespace engine
