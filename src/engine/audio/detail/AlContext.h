#pragma once
// The OpenAL Soft loopback device and its context, shared by the mixer, its clips and
// its channels so that no buffer or source outlives the context it belongs to. Only one
// exists at a time (OpenAL has one current context per process).

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <vector>

namespace engine {
class AudioChannel;
}

namespace engine::detail {

class AlContext {
public:
    static constexpr int CHANNELS = 2;

    // Opens a loopback device rendering float stereo at `sampleRate`. Throws AudioError
    // when OpenAL Soft or its loopback extension is unavailable.
    explicit AlContext(int sampleRate);
    ~AlContext();
    AlContext(const AlContext&) = delete;
    AlContext& operator=(const AlContext&) = delete;

    int sampleRate() const { return sampleRate_; }
    // Mixes `frames` interleaved stereo frames of everything that plays. Safe to call from
    // the audio device's thread while the main thread changes sources.
    void Render(float* out, int frames);

    // Channels that stream, refilled by the mixer each step (main thread only).
    std::vector<AudioChannel*> channels;

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    void (*render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
    int sampleRate_;
};

// Throws AudioError naming `call` when OpenAL reports an error for the last call.
void CheckAl(const char* call);

}  // namespace engine::detail
