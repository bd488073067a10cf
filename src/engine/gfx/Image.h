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

// The PNG encoding of `image`. Throws PlatformError (IMG_SavePNG_RW).
std::vector<std::uint8_t> EncodePng(const Image& image);

// Writes `image` as PNG. A new name or a regular file is written to a temporary file that
// is renamed into place (WriteFileAtomically; the folder must exist), so a failed write (a
// full disk) leaves the old file as it was. Anything else that is not a folder (a device, a pipe) is written
// directly, never replaced. Throws PlatformError from encoding, FileError naming the
// step, the file and the system's reason from writing, AssetError for a folder.
void SavePng(const Image& image, const std::filesystem::path& path);

}  // namespace engine
