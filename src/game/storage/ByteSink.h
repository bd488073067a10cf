#pragma once
// Where a save's bytes go while it is being written.

#include <cstdint>
#include <span>

namespace Kelvane {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Throws engine::FileError when the bytes cannot be written (a full disk, say).
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace Kelvane
