#include "engine/gfx/AssetPaths.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace engine {

std::filesystem::path FindAssetsDir() {
    if (const char* env = std::getenv("KELVANE_ASSETS_DIR"); env && *env) {
        return std::filesystem::path(env);
    }
    // SDL_GetBasePath works without SDL_Init and resolves symlinks to the executable.
    std::filesystem::path base;
    if (char* raw = SDL_GetBasePath()) {
        base = raw;
        SDL_free(raw);
    } else {
        base = std::filesystem::current_path();
    }
    return (base / ".." / "assets").lexically_normal();
}

}  // namespace engine
