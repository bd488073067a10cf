#pragma once
// Pixels in memory, RGBA, row by row from the top: frames read back from a Renderer and
// PNG files read for checks. Used by screenshots and by tests that look at pixels.

#include <filesystem>
#include <vector>

#include "engine/gfx/Geometry.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // width * height, row-major

    // The pixel at (x, y); x and y must lie inside the image.
    Color At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool Empty() const { return pixels.empty(); }
};

// Reads a PNG (or any format SDL_image reads) into RGBA. Throws AssetError naming the
// file when it is missing or cannot be decoded.
Image LoadImage(const std::filesystem::path& path);

// Writes `image` as PNG: first to "<path>.tmp", then renamed over `path`, so a failed write
// never leaves a half-written file. Throws PlatformError (IMG_SavePNG) or AssetError (rename).
void SavePng(const Image& image, const std::filesystem::path& path);

}  // namespace engine
