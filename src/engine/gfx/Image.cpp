#include "engine/gfx/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "engine/gfx/PlatformError.h"

namespace engine {
namespace {

// SDL_PIXELFORMAT_RGBA32 is byte order R, G, B, A on every machine, which matches Color.
static_assert(sizeof(Color) == 4);

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

Image LoadImage(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw AssetError(path.string(), std::string("image file not found; ") + BUILT_ASSET_ADVICE);
    }
    SurfacePtr loaded(IMG_Load(path.string().c_str()));
    if (!loaded) {
        throw AssetError(path.string(), std::string("cannot decode image: ") + IMG_GetError());
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        throw PlatformError("SDL_ConvertSurfaceFormat " + path.string(), SDL_GetError());
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * image.width], src + y * rgba->pitch,
                    static_cast<std::size_t>(image.width) * 4);
    }
    return image;
}

void SavePng(const Image& image, const std::filesystem::path& path) {
    // SDL only reads the pixels here; the cast drops const for its C signature.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(image.pixels.data()), image.width,
                                                          image.height, 32, image.width * 4,
                                                          SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        throw PlatformError("SDL_CreateRGBSurfaceWithFormatFrom", SDL_GetError());
    }
    const std::filesystem::path temp = path.string() + ".tmp";
    if (IMG_SavePNG(surface.get(), temp.string().c_str()) != 0) {
        const std::string error = IMG_GetError();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw PlatformError("IMG_SavePNG " + path.string(), error);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw AssetError(path.string(), "cannot move the written PNG into place: " + ec.message());
    }
}

}  // namespace engine
