#pragma once
// The one error the NRBF reader throws: where in the stream and what was wrong.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace nrbf {

class FormatError : public std::runtime_error {
public:
    // what() reads "offset 0x1F0: <fault>", or "<source>: offset 0x1F0: <fault>" once a
    // source (usually the file path) has been attached with WithSource.
    FormatError(std::size_t offset, std::string fault);

    std::size_t Offset() const noexcept { return offset_; }
    const std::string& Fault() const noexcept { return fault_; }
    const std::string& Source() const noexcept { return source_; }

    // The same error, naming where the bytes came from.
    FormatError WithSource(std::string source) const;

private:
    FormatError(std::size_t offset, std::string fault, std::string source);
    static std::string Compose(std::size_t offset, const std::string& fault, const std::string& source);

    std::size_t offset_;
    std::string fault_;
    std::string source_;
};

}  // namespace nrbf
