/*
 * Wraps an SDL texture so that exactly one object owns it, and builds such objects from image
 * files, surfaces or blank render targets. The factories all end in the constructor that takes a
 * raw handle, which reads the size and turns on alpha blending. Loading from a file goes through a
 * temporary surface that is released whether or not the upload works.
 */
#include "engine/gfx/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <utility>

#include "engine/gfx/PlatformError.h"
#include "engine/gfx/Renderer.h"

namespace engine {

Texture::Texture(SDL_Texture* texture) : texture_(texture) {
    // A constructor that throws never gets its destructor run, so each failure branch must release
    // the texture itself. The error text is copied first because SDL calls made during the release
    // could replace it.
    if (texture_ && SDL_QueryTexture(texture_, nullptr, nullptr, &width_, &height_) != 0) {
        const std::string error = SDL_GetError();
        Reset();
        throw PlatformError("SDL_QueryTexture", error);
    }
    if (texture_ && SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND) != 0) {
        const std::string error = SDL_GetError();
        Reset();
        throw PlatformError("SDL_SetTextureBlendMode", error);
    }
}

Texture::~Texture() { Reset(); }

// The source is left null with size 0x0, so its destructor has nothing to destroy.
Texture::Texture(Texture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    // Without this test a self-move would destroy the texture and then keep nothing.
    if (this != &other) {
        Reset();
        texture_ = std::exchange(other.texture_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

// Leaves the object in the same empty state as a default-constructed one, so calling it twice is
// harmless.
void Texture::Reset() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    texture_ = nullptr;
    width_ = height_ = 0;
}

Texture Texture::FromFile(Renderer& renderer, const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing, so an unreadable path ends in the
    // same AssetError as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw AssetError(path.string(), std::string("image file not found; ") + BUILT_ASSET_ADVICE);
    }
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    if (!surface) {
        throw AssetError(path.string(), std::string("cannot decode image: ") + IMG_GetError());
    }
    // FromSurface does not take the surface over, so both the normal and the throwing path free it
    // here.
    try {
        Texture texture = FromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        return texture;
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
}

Texture Texture::FromSurface(Renderer& renderer, SDL_Surface* surface) {
    if (!surface) {
        throw PlatformError("SDL_CreateTextureFromSurface", "no surface given");
    }
    SDL_Texture* raw = SDL_CreateTextureFromSurface(renderer.Raw(), surface);
    if (!raw) {
        throw PlatformError("SDL_CreateTextureFromSurface", SDL_GetError());
    }
    return Texture(raw);
}

Texture Texture::CreateTarget(Renderer& renderer, int width, int height, const Texture* like) {
    Uint32 format = SDL_PIXELFORMAT_RGBA8888;
    // An empty or null `like` leaves the default format in place; otherwise the query overwrites
    // it with the format of `like`.
    if (like && like->Valid() && SDL_QueryTexture(like->Raw(), &format, nullptr, nullptr, nullptr) != 0) {
        throw PlatformError("SDL_QueryTexture", SDL_GetError());
    }
    SDL_Texture* raw = SDL_CreateTexture(renderer.Raw(), format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!raw) {
        throw PlatformError("SDL_CreateTexture(target " + std::to_string(width) + "x" + std::to_string(height) + ")",
                            SDL_GetError());
    }
    // Owned from here on, so an exception while switching targets or clearing still destroys the
    // new texture.
    Texture texture(raw);
    // A fresh target holds undefined pixels; start from transparent so partial drawing
    // composes cleanly.
    Renderer::RenderTargetScope scope(renderer, &texture);
    renderer.Clear(colors::TRANSPARENT);
    return texture;
}

}  // namespace engine
