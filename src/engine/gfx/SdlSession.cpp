#include "engine/gfx/SdlSession.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/PlatformError.h"

namespace engine {
namespace {

constexpr Uint32 BASE_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;

// The offscreen driver renders real frames without a display; older or trimmed SDL
// builds may lack it, and dummy still gives the software renderer a framebuffer.
void InitHeadlessVideo() {
    for (const char* driver : {"offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        if (SDL_Init(BASE_SUBSYSTEMS) == 0) {
            return;
        }
    }
    throw PlatformError("SDL_Init (headless: offscreen, then dummy video driver)", SDL_GetError());
}

}  // namespace

SdlSession::SdlSession(const SdlSessionDef& def) : headless_(def.headless) {
    if (def.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Without this SDL backs the offscreen window surface with a GL texture, loading
        // EGL and a GPU driver for nothing (and leaking their allocations at exit).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        InitHeadlessVideo();
    } else if (SDL_Init(BASE_SUBSYSTEMS) != 0) {
        throw PlatformError("SDL_Init", SDL_GetError());
    }
    // Game controllers are optional: a system without the subsystem plays by keys and touch.
    if (!def.headless) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (def.audio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw PlatformError("SDL_InitSubSystem(SDL_INIT_AUDIO)", error);
    }
    if (TTF_Init() != 0) {
        const std::string error = SDL_GetError();
        SDL_Quit();
        throw PlatformError("TTF_Init", error);
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        const std::string error = SDL_GetError();
        TTF_Quit();
        SDL_Quit();
        throw PlatformError("IMG_Init(IMG_INIT_PNG)", error);
    }
}

SdlSession::~SdlSession() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

const char* SdlSession::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

}  // namespace engine
