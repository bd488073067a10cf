/*
 * Quotes text as a JSON string, escaping what JSON requires and copying valid UTF-8 sequences
 * unchanged.
 */
#include "text/JsonString.h"

#include <cstdint>

#include "text/Utf8.h"

namespace text {

namespace {

void AppendControl(std::string& out, unsigned char c) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u00";
    out += HEX[c >> 4];
    out += HEX[c & 0xF];
}

}  // namespace

// Appends to out and keeps what it already holds.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    std::uint32_t code = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Sequence(text.substr(i), code);
            if (n == 0) {
                // An invalid byte becomes one escaped replacement character, and decoding resumes
                // at the very next byte, so a valid sequence after it survives.
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) AppendControl(out, c);
                else out += static_cast<char>(c);
        }
    }
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    // Room for the text and two quotes; escapes may still make it grow.
    out.reserve(text.size() + 2);
    AppendJsonString(out, text);
    return out;
}

}  // namespace text
