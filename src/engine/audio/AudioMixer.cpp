/*
 * Drives the OpenAL mix and hands it to a sound device, a WAV file or nowhere. In Device mode
 * SDL's thread pulls audio through DeviceCallback, and Step just refills the streams. In the other
 * modes Step turns elapsed time into whole frames and MixSteps renders them, converting to 16-bit
 * when file_ is set. Step and MixSteps find the streams to refill in the channel list of the
 * shared context.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioChannel.h"
#include "engine/audio/detail/AlContext.h"

namespace engine {
namespace {

constexpr int DEVICE_FRAMES = 1024;  // per SDL callback: 23 ms at 44.1 kHz

// The clamp matters because the context runs without a limiter, so loud mixes can pass 1.0 and
// would not fit 16 bits. 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives 16383.5, rounded to
// 16384.
std::int16_t ToPcm(float v) {
    const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

AudioMixer::AudioMixer(const AudioMixerDef& def, Log& log)
    : log_(log), context_(std::make_shared<detail::AlContext>(def.sampleRate)), output_(def.output) {
    // The context is built in the initializer list, so if that throws, no file has been created or
    // truncated yet.
    if (output_ == AudioOutput::File) file_ = std::make_unique<WavWriter>(def.file, def.sampleRate, detail::AlContext::CHANNELS);
    if (output_ == AudioOutput::Device && !OpenDevice()) output_ = AudioOutput::None;
}

AudioMixer::~AudioMixer() {
    // The device thread must stop pulling before the context can go.
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdlAudioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Warning(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        return false;
    }
    // Set before the device is opened, so the destructor shuts the subsystem down even when
    // opening fails.
    sdlAudioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = context_->sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = detail::AlContext::CHANNELS;
    want.samples = DEVICE_FRAMES;
    want.callback = &AudioMixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!device_) {
        log_.Warning(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        return false;
    }
    log_.Info(std::string("audio: playing through SDL's ") + SDL_GetCurrentAudioDriver() + " driver");
    // SDL opens devices paused; the callback starts pulling from here on.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioMixer::DeviceCallback(void* self, unsigned char* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(self);
    // A stereo float frame is 8 bytes, so 8192 bytes make 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * detail::AlContext::CHANNELS);
    mixer->context_->Render(reinterpret_cast<float*>(stream), frames);
}

int AudioMixer::sampleRate() const { return context_->sampleRate(); }

void AudioMixer::SetMasterVolume(float volume) { alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f)); }

void AudioMixer::Step(double dt) {
    // A copy: refilling never adds or removes channels, but be safe against it.
    const std::vector<AudioChannel*> channels = context_->channels;
    for (AudioChannel* channel : channels) channel->Refill();
    if (output_ == AudioOutput::Device || dt <= 0) return;
    // At 44100 Hz a step of 1/144 s is 306.25 frames: 306 are mixed and 0.25 is carried, which
    // adds one extra frame about every fourth step.
    pendingFrames_ += dt * context_->sampleRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    MixSteps(static_cast<std::size_t>(whole));
}

void AudioMixer::MixSteps(std::size_t frames) {
    // Mixed in slices no longer than a stream buffer's worth, refilling between slices, so
    // a long step (a slow frame) never runs a stream dry.
    constexpr std::size_t SLICE = AudioChannel::STREAM_FRAMES;
    while (frames > 0) {
        const std::size_t n = std::min(frames, SLICE);
        mix_.resize(n * detail::AlContext::CHANNELS);
        context_->Render(mix_.data(), static_cast<int>(n));
        if (file_) {
            pcm_.resize(mix_.size());
            std::transform(mix_.begin(), mix_.end(), pcm_.begin(), ToPcm);
            file_->Write(pcm_.data(), n);
        }
        framesMixed_ += n;
        frames -= n;
        // No refill after the last slice, since the next Step begins with one.
        if (frames > 0) {
            const std::vector<AudioChannel*> channels = context_->channels;
            for (AudioChannel* channel : channels) channel->Refill();
        }
    }
}

}  // namespace engine
