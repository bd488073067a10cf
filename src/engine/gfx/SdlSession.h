#pragma once
// Owns the process-wide initialisation of SDL (video, events, timer), SDL_ttf and
// SDL_image. Create exactly one before any Renderer or Font and destroy it last; the
// engine keeps no hidden global of its own for this.

namespace engine {

struct SdlSessionDef {
    // Headless: SDL_VIDEODRIVER=offscreen (falling back to dummy) and
    // SDL_AUDIODRIVER=dummy, so nothing appears on screen and no sound device is opened.
    bool headless = false;
    // Also initialise SDL's audio subsystem (the audio library may do it itself later).
    bool audio = false;
};

class SdlSession {
public:
    // Throws PlatformError naming the failed SDL_Init / TTF_Init / IMG_Init.
    explicit SdlSession(const SdlSessionDef& def = {});
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool Headless() const { return headless_; }
    // The video driver SDL ended up with ("offscreen", "dummy", "x11", ...).
    const char* VideoDriver() const;

private:
    bool headless_ = false;
};

}  // namespace engine
