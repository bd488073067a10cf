/*
 * Reads integers, counts and length-prefixed strings from a borrowed byte span, moving one
 * position forward. Each read checks the bytes left before touching the data, and the position
 * advances only past bytes that were checked. The span's bytes must outlive the cursor.
 */
#pragma once
// Bounds-checked little-endian reading of a byte stream; every failure is a FormatError
// at the offset where the read started.

#include <cstdint>
#include <span>
#include <string>

#include "nrbf/FormatError.h"
#include "nrbf/detail/Utf8.h"

namespace nrbf::detail {

class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> data) : data_(data) {}

    [[noreturn]] void Fail(std::size_t at, std::string fault) const { throw FormatError(at, std::move(fault)); }
    std::size_t Remaining() const { return data_.size() - pos_; }

    // Compares with the bytes left instead of adding n to the position, a sum that could wrap for
    // a huge n.
    void Need(std::uint64_t n, const char* what) const {
        if (n > Remaining())
            Fail(pos_, std::string(what) + " needs " + std::to_string(n) + " bytes but only " + std::to_string(Remaining()) +
                           " are left");
    }

    std::uint8_t U8(const char* what) {
        Need(1, what);
        return data_[pos_++];
    }

    std::uint8_t PeekU8() const {
        if (Remaining() == 0) Fail(pos_, "stream ends inside an array");
        return data_[pos_];
    }

    // n may be at most 8, the width of the result.
    std::uint64_t UIntN(std::size_t n, const char* what) {
        Need(n, what);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    std::int32_t I32(const char* what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(UIntN(4, what)));
    }

    // A count that announces items of at least bytesPerItem bytes each.
    std::int32_t Count(const char* what, std::uint64_t bytesPerItem) {
        std::size_t at = pos_;
        std::int32_t n = I32(what);
        if (n < 0) Fail(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
        // Measured after the count itself is consumed: 10 items of 4 bytes need 40 more bytes. The
        // product is taken in 64 bits so that a large count cannot wrap.
        if (static_cast<std::uint64_t>(n) * bytesPerItem > Remaining())
            Fail(at, std::string(what) + " " + std::to_string(n) + " cannot fit in the " + std::to_string(Remaining()) +
                         " bytes left");
        return n;
    }

    std::string Lps(const char* what) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = U8(what);
            // Four bytes supply 28 bits, so the fifth may add only three. The test also rejects a
            // set continuation bit, which is what ends the loop.
            if (i == 4 && b > 0x07) Fail(at, std::string(what) + ": length prefix is longer than 31 bits");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        if (length > Remaining())
            Fail(at, std::string(what) + ": length " + std::to_string(length) + " runs past the end (" +
                         std::to_string(Remaining()) + " bytes left)");
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
        std::size_t bad = FirstInvalidUtf8(s);
        // Points at the offending byte, not at the start of the string.
        if (bad != std::string_view::npos) Fail(pos_ + bad, std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return s;
    }

protected:
    std::span<const std::uint8_t> data_;
    // Never exceeds data_.size(); Remaining would wrap otherwise, so derived classes must keep to
    // this.
    std::size_t pos_ = 0;
};

}  // namespace nrbf::detail
