/*
 * Moves RGBA pixels between image files and memory. Loading decodes with SDL_image, converts to
 * one fixed byte order and copies the rows into a tightly packed Image. Saving runs the other way:
 * the image is encoded completely into a byte vector through a custom SDL write stream, and the
 * target path is opened only after that. What the path already names then decides between an
 * atomic replacement and writing into the existing target.
 */
#include "engine/gfx/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/AppData.h"
#include "engine/core/Errors.h"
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
    // With an error_code the check returns false instead of throwing, so a path that cannot be
    // examined ends in the same AssetError as a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw AssetError(path.string(), std::string("image file not found; ") + BUILT_ASSET_ADVICE);
    }
    SurfacePtr loaded(IMG_Load(path.string().c_str()));
    if (!loaded) {
        throw AssetError(path.string(), std::string("cannot decode image: ") + IMG_GetError());
    }
    // The decoder may return any pixel format, such as palette or RGB without alpha. After this
    // each pixel is four bytes laid out like Color.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        throw PlatformError("SDL_ConvertSurfaceFormat " + path.string(), SDL_GetError());
    }
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    // Rows are copied one by one because a surface row is `pitch` bytes long and may end in
    // padding, which Image does not have. In an image 3 pixels wide, row 2 starts at pixel 6 here
    // but at byte 2 * pitch in the surface.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * image.width], src + y * rgba->pitch,
                    static_cast<std::size_t>(image.width) * 4);
    }
    return image;
}

namespace {

// An SDL write stream that appends to a byte vector (SDL2 has none that grows).
struct VectorStream {
    // SDL expects the number of objects written, not bytes: size 4 and count 3 append 12 bytes and
    // return 3.
    static std::size_t Write(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size * count);
        return count;
    }
    static Sint64 Size(SDL_RWops* rw) {
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1)->size());
    }
    // The position is always the end of the vector, so the requested offset is ignored and the
    // current length is reported.
    static Sint64 Seek(SDL_RWops* rw, Sint64, int) { return Size(rw); }
    static std::size_t Read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }
    // Frees only the stream object; the byte vector belongs to EncodePng.
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
};

// Writes every byte to `path` as it is, for targets that must not be replaced.
void WriteInPlace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Without O_CREAT or O_TRUNC this opens only a target that already exists.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("open", path, std::strerror(errno));
    std::size_t done = 0;
    // One write may take only part of the data: if a pipe accepts 4096 of 10000 bytes, the next
    // call starts at offset 4096.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too, otherwise the loop could repeat without progress.
        if (n <= 0) {
            // The reason is taken before close, which may change errno.
            const std::string reason = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            throw FileError("write", path, reason);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) throw FileError("close", path, std::strerror(errno));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Image& image) {
    // SDL only reads the pixels here; the cast drops const for its C signature.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(image.pixels.data()), image.width,
                                                          image.height, 32, image.width * 4,
                                                          SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        throw PlatformError("SDL_CreateRGBSurfaceWithFormatFrom", SDL_GetError());
    }
    std::vector<std::uint8_t> bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) throw PlatformError("SDL_AllocRW", SDL_GetError());
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = VectorStream::Size;
    rw->seek = VectorStream::Seek;
    rw->read = VectorStream::Read;
    rw->write = VectorStream::Write;
    rw->close = VectorStream::Close;
    rw->hidden.unknown.data1 = &bytes;
    // The final 1 makes SDL_image close the stream, which calls Close above, so it must not be
    // freed again here.
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) throw PlatformError("IMG_SavePNG_RW", IMG_GetError());
    return bytes;
}

void SavePng(const Image& image, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = EncodePng(image);
    std::error_code ec;
    // status follows symbolic links, so a link to a device is treated as the device. A path that
    // does not exist passes both checks below and reaches the atomic write.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) throw AssetError(path.string(), "is a folder, not a file name");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        WriteInPlace(path, bytes);
        return;
    }
    // An output file's folder is the caller's to make: a mistyped one is an error.
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false);
}

}  // namespace engine
