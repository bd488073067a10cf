#pragma once
// UTF-8 sequences: checked, measured and written. Standard library only, so every
// library may use it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Length of the well-formed UTF-8 sequence starting at text[0] (1-4), or 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF count
// as malformed). code receives the code point.
inline std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code) {
    if (text.empty()) return 0;
    auto b0 = static_cast<std::uint8_t>(text[0]);
    if (b0 < 0x80) { code = b0; return 1; }
    std::size_t len;
    std::uint32_t min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; code = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; code = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; code = b0 & 0x07; min = 0x10000; }
    else return 0;
    if (text.size() < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        auto b = static_cast<std::uint8_t>(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return len;
}

// Offset of the first malformed byte, or npos when the whole text is UTF-8.
inline std::size_t FirstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    std::uint32_t code = 0;
    while (i < text.size()) {
        if (static_cast<std::uint8_t>(text[i]) < 0x80) { ++i; continue; }
        std::size_t n = Utf8Sequence(text.substr(i), code);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

// Appends the UTF-8 form of a code point (assumed valid).
inline void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace text
