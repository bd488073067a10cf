/*
 * Builds NRBF streams record by record in memory, or loads them from disk, so that tests can
 * control every byte. Calls on the builder append to one buffer and return the builder, so they
 * chain in stream order. Nothing is checked, which is what lets tests write malformed streams;
 * header and end record have to be added explicitly.
 */
#pragma once
// Small helpers for building and loading NRBF byte streams in tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace nrbf::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Appends little-endian fields and length-prefixed strings to a byte buffer.
class StreamBuilder {
public:
    StreamBuilder& U8(std::uint8_t b) { bytes.push_back(b); return *this; }
    StreamBuilder& Raw(std::initializer_list<std::uint8_t> b) { bytes.insert(bytes.end(), b); return *this; }
    StreamBuilder& I32(std::int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Writes 7 bits per byte, lowest first, with the top bit set while more follow: 300 becomes
    // 0xAC 0x02. The loop runs at least once, so an empty string still gets its zero byte.
    StreamBuilder& Lps(const std::string& s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            bytes.push_back(n ? (b | 0x80) : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& Library(std::int32_t id, const std::string& name) { return U8(12).I32(id).Lps(name); }
    StreamBuilder& String(std::int32_t id, const std::string& s) { return U8(6).I32(id).Lps(s); }
    StreamBuilder& Ref(std::int32_t id) { return U8(9).I32(id); }
    StreamBuilder& End() { return U8(11); }

    Bytes bytes;
};

}  // namespace nrbf::test
