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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        high_ = 0;
        SkipPlain();
        if (p_ < end_ && *p_ == '"') {
            std::string_view s(start, static_cast<std::size_t>(p_++ - start));
            return high_ & 0x8080808080808080ull ? CheckedUtf8(s) : s;
        }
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
        if (FirstInvalidUtf8(out) != out.size()) out = RepairedUtf8(out);
        return out;
    }

    // The offset of the first byte of `s` that does not start a well-formed UTF-8
    // sequence, or s.size() when it is all well formed.
    static std::size_t FirstInvalidUtf8(std::string_view s) {
        const auto* b = reinterpret_cast<const unsigned char*>(s.data());
        const auto* p = b;
        const auto* e = b + s.size();
        constexpr std::uint64_t kHighs = 0x8080808080808080ull;
        while (p < e) {
#if defined(__SSE2__)
            {
                // The same test as the eight-byte one below, on sixteen bytes; a short
                // end is copied out with zeros (ASCII) after it.
                alignas(16) unsigned char tail[16] = {};
                const unsigned char* at = p;
                bool padded = e - p < 16;
                if (padded) {
                    std::memcpy(tail, p, static_cast<std::size_t>(e - p));
                    at = tail;
                }
                __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                int highs = _mm_movemask_epi8(w);
                __m128i bit6 = _mm_cmpeq_epi8(_mm_and_si128(w, _mm_set1_epi8(0x40)), _mm_set1_epi8(0x40));
                __m128i bit5 = _mm_cmpeq_epi8(_mm_and_si128(w, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x20));
                __m128i c0c1 = _mm_cmpeq_epi8(_mm_and_si128(w, _mm_set1_epi8(0x1E)), _mm_setzero_si128());
                int b6 = _mm_movemask_epi8(bit6);
                int lead = highs & b6, cont = highs & ~b6;
                int badLead = lead & _mm_movemask_epi8(_mm_or_si128(bit5, c0c1));
                if (cont == ((lead << 1) & 0xFFFF) && !badLead) {
                    if (padded) return s.size();
                    p += (lead & 0x8000) ? 15 : 16;  // a lead in the last byte starts the next block
                    continue;
                }
            }
#endif
            if (e - p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                std::uint64_t hi = w & kHighs;
                if (!hi) { p += 8; continue; }
                // Eight bytes of ASCII and whole two-byte sequences (most accented and
                // Cyrillic text) at once: every lead (11xxxxxx, not C0 or C1, not a longer
                // lead) is followed by a continuation (10xxxxxx) and every continuation
                // follows a lead; a lead in the last byte goes the slow way.
                std::uint64_t b6 = (w << 1) & kHighs, b5 = (w << 2) & kHighs;
                std::uint64_t lead = hi & b6, cont = hi & ~b6;
                std::uint64_t notC0C1 = ((w & 0x1E1E1E1E1E1E1E1Eull) + 0x7E7E7E7E7E7E7E7Eull) & kHighs;
                if (!(lead >> 63) && cont == (lead << 8) && !(lead & b5) && !(lead & ~notC0C1)) { p += 8; continue; }
            }
            int n = Utf8Length(p, e);
            if (n == 0) return static_cast<std::size_t>(p - b);
            p += n;
        }
        return s.size();
    }

    // `s` with every ill-formed part replaced by U+FFFD, one for each maximal part that
    // could begin a sequence, as the reference runtimes' text decoders do.
    static std::string RepairedUtf8(std::string_view s) {
        std::string out;
        out.reserve(s.size() + 8);
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* e = p + s.size();
        while (p < e) {
            int n = Utf8Length(p, e);
            if (n) {
                out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
                p += n;
                continue;
            }
            p += Utf8ValidPrefix(p, e);
            out.append("\xEF\xBF\xBD");
        }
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
    // Bounds of the second byte after a lead byte, as UTF-8 allows it (no overlong forms,
    // no surrogates, nothing past U+10FFFF); false for a byte that is no lead.
    static bool SecondByteRange(unsigned lead, unsigned& lo, unsigned& hi, int& length) {
        lo = 0x80;
        hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        else return false;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
        return true;
    }
    // Length of the well-formed sequence at p, 0 when there is none.
    static int Utf8Length(const unsigned char* p, const unsigned char* e) {
        if (*p < 0x80) return 1;
        unsigned lo, hi;
        int length;
        if (!SecondByteRange(*p, lo, hi, length) || e - p < length || p[1] < lo || p[1] > hi) return 0;
        for (int k = 2; k < length; ++k)
            if ((p[k] & 0xC0) != 0x80) return 0;
        return length;
    }
    // How many bytes at p (at least one) make the longest start of a sequence that an
    // ill-formed sequence there has: the part one replacement character stands for.
    static int Utf8ValidPrefix(const unsigned char* p, const unsigned char* e) {
        unsigned lo, hi;
        int length;
        if (!SecondByteRange(*p, lo, hi, length)) return 1;
        int n = 1;
        if (p + n < e && p[n] >= lo && p[n] <= hi) {
            ++n;
            while (n < length && p + n < e && (p[n] & 0xC0) == 0x80) ++n;
        }
        return n;
    }

    // A string that holds bytes past ASCII: kept when well formed, else repaired.
    std::string_view CheckedUtf8(std::string_view s) {
        if (FirstInvalidUtf8(s) == s.size()) return s;
        return decoded_.emplace_back(RepairedUtf8(s));
    }

    // Moves past plain string characters. Short strings (names, commands) go byte by
    // byte; long ones (story text) eight bytes at a time: a word holds a quote, a
    // backslash or a control character exactly when the mask below is non-zero, and its
    // lowest set bit marks the first such byte.
    void SkipPlain() {
        // Locals, not members, in the loops: a char pointer may alias any member, which
        // would make the compiler store each one back on every byte.
        const char* p = p_;
        const char* end = end_;
        std::uint64_t high = 0;
        const char* shortEnd = end - p > 16 ? p + 16 : end;
        while (p < shortEnd && kPlain[static_cast<unsigned char>(*p)]) high |= static_cast<unsigned char>(*p++);
        if (p == shortEnd && p != end) {
            if constexpr (std::endian::native == std::endian::little) {
                constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
                while (end - p >= 8) {
                    std::uint64_t w;
                    std::memcpy(&w, p, 8);
                    std::uint64_t q = w ^ (kOnes * '"'), b = w ^ (kOnes * '\\');
                    std::uint64_t m = (((q - kOnes) & ~q) | ((b - kOnes) & ~b) | ((w - kOnes * 0x20) & ~w)) & kHighs;
                    if (m) {
                        int plain = std::countr_zero(m) / 8;
                        if (plain) high |= w & (~0ull >> (64 - 8 * plain));
                        p += plain;
                        p_ = p;
                        high_ |= high;
                        return;
                    }
                    high |= w;
                    p += 8;
                }
            }
            while (p < end && kPlain[static_cast<unsigned char>(*p)]) high |= static_cast<unsigned char>(*p++);
        }
        p_ = p;
        high_ |= high;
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
    std::uint64_t high_ = 0;  // the bytes of the string being read, ORed: past ASCII when a high bit is set
    std::deque<std::string> decoded_;  // strings that had escapes; views stay valid
};

}  // namespace ink::detail
