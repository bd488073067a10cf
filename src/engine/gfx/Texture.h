#pragma once
// A GPU (or software) texture owned by one Renderer. Move-only RAII: destroying the
// Texture destroys the SDL texture. A Texture must not outlive the Renderer it was made
// with.

#include <filesystem>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Renderer;

class Texture {
public:
    Texture() = default;
    // Takes ownership of `texture` (may be null: an empty Texture).
    explicit Texture(SDL_Texture* texture);
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Loads a PNG (or any format SDL_image reads). Throws AssetError naming the file when
    // it is missing or cannot be decoded, PlatformError when the texture cannot be made.
    static Texture FromFile(Renderer& renderer, const std::filesystem::path& path);
    // Copies the pixels of `surface` (not taken over: the caller still frees it).
    // Throws PlatformError.
    static Texture FromSurface(Renderer& renderer, SDL_Surface* surface);
    // A texture that can be drawn into (Renderer::RenderTargetScope), initially
    // transparent; in the pixel format of `like` when given (a copy between the two then
    // needs no conversion). Throws PlatformError.
    static Texture CreateTarget(Renderer& renderer, int width, int height, const Texture* like = nullptr);

    bool Valid() const { return texture_ != nullptr; }
    explicit operator bool() const { return Valid(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    SDL_Texture* Raw() const { return texture_; }

private:
    void Reset();

    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
