/*
 * Composes the exception text once, at construction, and keeps its parts so WithSource can rebuild
 * it under another source.
 */
#include "nrbf/FormatError.h"

#include <cstdio>

namespace nrbf {

FormatError::FormatError(std::size_t offset, std::string fault) : FormatError(offset, std::move(fault), {}) {}

// The base is initialised first, so Compose reads both strings before they are moved from.
FormatError::FormatError(std::size_t offset, std::string fault, std::string source)
    : std::runtime_error(Compose(offset, fault, source)),
      offset_(offset), fault_(std::move(fault)), source_(std::move(source)) {}

FormatError FormatError::WithSource(std::string source) const {
    return FormatError(offset_, fault_, std::move(source));
}

std::string FormatError::Compose(std::size_t offset, const std::string& fault, const std::string& source) {
    // A 64-bit offset needs at most 28 bytes, terminator included; 26 gives "offset 0x1A: ".
    char where[32];
    std::snprintf(where, sizeof where, "offset 0x%zX: ", offset);
    return (source.empty() ? std::string() : source + ": ") + where + fault;
}

}  // namespace nrbf
