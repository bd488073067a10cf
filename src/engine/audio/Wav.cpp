/*
 * Reads a whole WAV file into a PcmBuffer and writes one that grows while it is being produced.
 * ReadWav loads all the bytes, then walks the chunks until it meets the samples, which must come
 * after a format it accepts. WavWriter appends samples at the end and then rewrites the 44-byte
 * header at the start, so frames_ and the header move together. Header fields are packed and
 * unpacked byte by byte in little-endian order.
 */
#include "engine/audio/Wav.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Errors.h"

namespace engine {
namespace {

// The top byte is widened before its shift because p[3] << 24 could overflow a signed int. The
// bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw FileError("open", path, std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on failure; ferror tells the two apart.
    if (std::ferror(file.get())) throw FileError("read", path, std::strerror(errno));
    return bytes;
}

}  // namespace

PcmBuffer ReadWav(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw LoadError(path, "offset 0", "not a RIFF WAVE file");
    PcmBuffer pcm;
    bool haveFormat = false;
    std::size_t at = 12;
    // Room for the 8-byte chunk header is checked first, so the subtraction in the size check
    // below cannot wrap around.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = U32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        // Later reads and the copy rely on this check to stay inside the file's bytes.
        if (size > bytes.size() - body) throw LoadError(path, "offset " + std::to_string(at), "chunk runs past the end of the file");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (size < 16) throw LoadError(path, "offset " + std::to_string(at), "format chunk too short");
            const std::uint8_t* f = bytes.data() + body;
            // Format tag 1 is plain PCM, and the field at offset 14 is the bits per sample.
            if (U16(f) != 1 || U16(f + 14) != 16) throw LoadError(path, "offset " + std::to_string(at), "not 16-bit PCM");
            pcm.channels = U16(f + 2);
            pcm.sampleRate = static_cast<int>(U32(f + 4));
            if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0)
                throw LoadError(path, "offset " + std::to_string(at), "unsupported channel count or rate");
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!haveFormat) throw LoadError(path, "offset " + std::to_string(at), "data before the format chunk");
            // An odd last byte is dropped: a size of 7 gives 3 samples.
            pcm.samples.resize(size / 2);
            std::memcpy(pcm.samples.data(), bytes.data() + body, pcm.samples.size() * 2);
            return pcm;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte. A 5-byte chunk
        // at 12 has its body at 20, and the next chunk starts at 26.
        at = body + size + (size & 1);
    }
    throw LoadError(path, "", "no data chunk");
}

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate, int channels)
    : path_(path), sampleRate_(sampleRate), channels_(channels) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw FileError("create", path, std::strerror(errno));
    // Makes the file a valid WAV with no samples even before the first Write.
    WriteHeader();
}

WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

void WavWriter::Write(const std::int16_t* samples, std::size_t frames) {
    const std::size_t count = frames * static_cast<std::size_t>(channels_);
    // WriteHeader leaves the position just after the header, so each append must seek to the end
    // again. frames_ grows only after a full write, so a failed one is not counted.
    if (std::fseek(file_, 0, SEEK_END) != 0 || std::fwrite(samples, sizeof(std::int16_t), count, file_) != count)
        throw FileError("write", path_, std::strerror(errno));
    frames_ += frames;
    WriteHeader();
}

void WavWriter::WriteHeader() {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames_ * static_cast<std::size_t>(channels_) * 2);
    std::uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36. For 735 stereo frames
    // the data is 2940 bytes and this field is 2976.
    PutU32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);
    PutU16(h + 22, static_cast<std::uint16_t>(channels_));
    PutU32(h + 24, static_cast<std::uint32_t>(sampleRate_));
    PutU32(h + 28, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
    PutU16(h + 32, static_cast<std::uint16_t>(channels_ * 2));
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes);
    // The flush hands samples and header to the system, so they do not wait in the stdio buffer
    // for the destructor.
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h || std::fflush(file_) != 0)
        throw FileError("write", path_, std::strerror(errno));
}

}  // namespace engine
