/*
 * Sets up an OpenAL Soft device that renders into memory on request instead of playing, and makes
 * its context current for the process. The constructor looks up the loopback functions, checks the
 * format, then creates the context; Render later calls the function pointer it kept. CheckAl turns
 * the library's error flag into an exception.
 */
#include "engine/audio/detail/AlContext.h"

#include <AL/alext.h>

#include <string>

#include "engine/audio/AudioError.h"

namespace engine::detail {

AlContext::AlContext(int sampleRate) : sampleRate_(sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        throw AudioError("OpenAL", "the ALC_SOFT_loopback extension is missing (OpenAL Soft is needed)");
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render_) throw AudioError("OpenAL", "the loopback functions are missing");
    device_ = open(nullptr);
    if (!device_) throw AudioError("alcLoopbackOpenDeviceSOFT", "no device");
    if (!supported(device_, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        // The destructor does not run when a constructor throws, so each failure from here on
        // closes the device itself.
        alcCloseDevice(device_);
        throw AudioError("alcIsRenderFormatSupportedSOFT", "float stereo at " + std::to_string(sampleRate) + " Hz refused");
    }
    // No output limiter: levels are set by our own volumes, and the tests measure them.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        throw AudioError("alcCreateContext", "the loopback context could not be made");
    }
}

// The order matters: a context must not be current when it is destroyed, and its device can close
// only after that.
AlContext::~AlContext() {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// `out` must hold frames * CHANNELS floats.
void AlContext::Render(float* out, int frames) { render_(device_, out, frames); }

// alGetError also clears the flag, and an error stays set until it is read, so a leftover from an
// earlier call would be reported under this name.
void CheckAl(const char* call) {
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        const ALchar* text = alGetString(error);
        throw AudioError(call, text ? text : "OpenAL error " + std::to_string(error));
    }
}

}  // namespace engine::detail
