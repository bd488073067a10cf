#pragma once
// A small JSON reader for compiled stories: it walks the text once and hands out views
// of it, so loading builds no document tree and copies nothing. The rare string with
// escapes is decoded into storage the cursor keeps. Errors throw StoryError with the
// byte offset.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "ink/Value.h"

namespace ink::detail {

// Characters that may continue the plain run of a string: not the quote, the backslash
// or a control character.
inline constexpr auto kPlain = [] {
    struct Table {
        bool v[256];
        constexpr bool operator[](std::size_t i) const { return v[i]; }
    } t{};
    for (int c = 0; c < 256; ++c) t.v[c] = c >= 0x20 && c != '"' && c != '\\';
    return t;
}();

class JsonCursor {
public:
    // `kind` names the text in error messages ("ink story JSON", "ink state JSON").
    explicit JsonCursor(std::string_view text, const char* kind = "ink story JSON")
        : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()), kind_(kind) {}

    [[noreturn, gnu::noinline]] void Fail(const std::string& what) const {
        throw StoryError(std::string(kind_) + ": malformed JSON: " + what + " (at byte " + std::to_string(p_ - begin_) + ")");
    }

    char Peek() {
        SkipWs();
        return p_ < end_ ? *p_ : '\0';
    }
    bool AtEnd() {
        SkipWs();
        return p_ >= end_;
    }
    void Expect(char c) {
        if (Peek() != c) FailExpected(c, '\0');
        ++p_;
    }
    // Consumes c when it is next.
    bool Take(char c) {
        if (Peek() != c) return false;
        ++p_;
        return true;
    }
    // After a value in an array or object: true when another follows, false at `close`.
    bool More(char close) {
        char c = Peek();
        if (c == ',') { ++p_; return true; }
        if (c == close) { ++p_; return false; }
        FailExpected(',', close);
    }

    // Kept out of line so the checks above stay small enough to inline.
    [[noreturn, gnu::noinline]] void FailExpected(char a, char b) const {
        std::string what = std::string("expected '") + a + "'";
        if (b) what += std::string(" or '") + b + "'";
        Fail(what);
    }

    std::string_view String() {
        Expect('"');
        const char* start = p_;
        // Most strings have no escapes: find the closing quote and hand out the text.
        // A lone newline is the commonest escaped string of all (every line end).
        if (end_ - p_ >= 3 && p_[0] == '\\' && p_[1] == 'n' && p_[2] == '"') {
            p_ += 3;
            return {"\n", 1};
        }
        SkipPlain();
        if (p_ < end_ && *p_ == '"') return {start, static_cast<std::size_t>(p_++ - start)};
        std::string& out = decoded_.emplace_back(start, p_);
        while (true) {
            if (p_ >= end_) Fail("unterminated string");
            char c = *p_;
            if (c == '"') break;
            if (static_cast<unsigned char>(c) < 0x20) Fail("control character in string");
            if (c != '\\') {
                const char* run = p_;
                SkipPlain();
                out.append(run, p_);
                continue;
            }
            if (++p_ >= end_) Fail("unterminated escape");
            char e = *p_++;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': Unicode(out); break;
            default: Fail("invalid escape");
            }
        }
        ++p_;
        return out;
    }

    // Int: fits an int; Float: any other number (one too small to tell from zero is 0);
    // TooLarge: beyond the range of a double (d is then infinite), for the caller to
    // refuse with the place it knows.
    enum class Num { Int, Float, TooLarge };
    Num Number(int& i, double& d) {
        SkipWs();
        const char* s = p_;
        const char* q = p_;
        numStart_ = p_;
        if (q < end_ && *q == '-') ++q;
        if (q >= end_ || *q < '0' || *q > '9') Fail("invalid number");
        if (*q == '0') ++q;
        else while (q < end_ && *q >= '0' && *q <= '9') ++q;
        bool isFloat = false;
        if (q < end_ && *q == '.') {
            isFloat = true;
            ++q;
            if (q >= end_ || *q < '0' || *q > '9') Fail("invalid number");
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            isFloat = true;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q >= end_ || *q < '0' || *q > '9') Fail("invalid number");
            const char* digits = q;
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
            if (q - digits > 4) Fail("number exponent out of range");
        }
        p_ = q;
        if (!isFloat) {
            // Up to nine digits always fit an int: the common case, read without from_chars.
            const char* digits = s + (*s == '-' ? 1 : 0);
            if (q - digits <= 9) {
                int v = 0;
                for (const char* c = digits; c < q; ++c) v = v * 10 + (*c - '0');
                i = digits == s ? v : -v;
                return Num::Int;
            }
            auto r = std::from_chars(s, q, i);
            if (r.ec == std::errc() && r.ptr == q) return Num::Int;
        }
        auto r = std::from_chars(s, q, d);
        if (r.ec == std::errc::result_out_of_range) return OutOfRange(s, q, d);
        if (r.ec != std::errc()) Fail("invalid number");
        return Num::Float;
    }

    // The text of the number that Number() last read.
    std::string_view LastNumber() const { return {numStart_, static_cast<std::size_t>(p_ - numStart_)}; }

    bool Literal(std::string_view word) {
        SkipWs();
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
        p_ += word.size();
        return true;
    }

    // Skips any value, however nested, without recursion.
    void Skip() {
        std::string open;  // the brackets around the cursor, innermost last
        for (;;) {
            char c = Peek();
            if (c == '[' || c == '{') {
                ++p_;
                if (Take(c == '[' ? ']' : '}')) {
                    // an empty array or object is a whole value
                } else {
                    open.push_back(c);
                    if (c == '{') { String(); Expect(':'); }
                    continue;
                }
            } else if (c == '"') {
                String();
            } else if (c == 't' || c == 'f' || c == 'n') {
                if (!Literal("true") && !Literal("false") && !Literal("null")) Fail("invalid literal");
            } else {
                int i; double d;
                if (Number(i, d) == Num::TooLarge) Fail("number too large for a double: " + std::string(LastNumber()));
            }
            for (;;) {
                if (open.empty()) return;
                char close = open.back() == '[' ? ']' : '}';
                if (Take(',')) {
                    if (open.back() == '{') { String(); Expect(':'); }
                    break;
                }
                if (!Take(close)) Fail(std::string("expected ',' or '") + close + "'");
                open.pop_back();
            }
        }
    }

private:
    // Moves past plain string characters. Short strings (names, commands) go byte by
    // byte; long ones (story text) eight bytes at a time: a word holds a quote, a
    // backslash or a control character exactly when the mask below is non-zero, and its
    // lowest set bit marks the first such byte.
    void SkipPlain() {
        const char* shortEnd = end_ - p_ > 16 ? p_ + 16 : end_;
        while (p_ < shortEnd && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
        if (p_ < shortEnd || p_ == end_) return;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
            while (end_ - p_ >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p_, 8);
                std::uint64_t q = w ^ (kOnes * '"'), b = w ^ (kOnes * '\\');
                std::uint64_t m = (((q - kOnes) & ~q) | ((b - kOnes) & ~b) | ((w - kOnes * 0x20) & ~w)) & kHighs;
                if (m) {
                    p_ += std::countr_zero(m) / 8;
                    return;
                }
                p_ += 8;
            }
        }
        while (p_ < end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
    }

    // A number from_chars could not hold: tells a huge one (its first significant digit
    // stands at a positive power of ten) from a tiny one, which becomes zero.
    Num OutOfRange(const char* s, const char* q, double& d) const {
        bool neg = *s == '-';
        const char* c = s + (neg ? 1 : 0);
        long long mag = 0;  // decimal exponent of the first significant digit
        bool seen = false;
        int intDigits = 0;
        for (; c < q && *c >= '0' && *c <= '9'; ++c) {
            if (*c != '0' || seen) { seen = true; ++intDigits; }
        }
        if (seen) {
            mag = intDigits - 1;
        } else if (c < q && *c == '.') {
            long long zeros = 0;
            for (++c; c < q && *c == '0'; ++c) ++zeros;
            mag = -zeros - 1;
        }
        while (c < q && *c != 'e' && *c != 'E') ++c;
        if (c < q) {
            int e = 0;
            ++c;
            if (c < q && *c == '+') ++c;
            std::from_chars(c, q, e);
            mag += e;
        }
        if (mag >= 0) {
            d = neg ? -HUGE_VAL : HUGE_VAL;
            return Num::TooLarge;
        }
        d = neg ? -0.0 : 0.0;
        return Num::Float;
    }

    void SkipWs() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    unsigned Hex4() {
        if (end_ - p_ < 4) Fail("short \\u escape");
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = *p_++;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
            else Fail("invalid \\u escape");
        }
        return v;
    }

    void Unicode(std::string& out) {
        unsigned cp = Hex4();
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') Fail("lone surrogate in \\u escape");
            p_ += 2;
            unsigned lo = Hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) Fail("invalid surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("lone surrogate in \\u escape");
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    const char* p_;
    const char* begin_;
    const char* end_;
    const char* kind_;
    const char* numStart_ = nullptr;
    std::deque<std::string> decoded_;  // strings that had escapes; views stay valid
};

}  // namespace ink::detail
