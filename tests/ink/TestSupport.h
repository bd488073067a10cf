#pragma once
// Comparison of two transcripts line by line as parsed JSON: key order, number formatting
// and int/float spelling do not matter (ink's floats are single precision, the reference
// runtime's are doubles, so numbers match within float precision).

#include <string>
#include <string_view>

namespace Kelvane::InkTest {

// Empty when equal; otherwise the first differing line with both versions, and the
// lines before it for context.
std::string DiffJsonLines(std::string_view actual, std::string_view expected);

// The whole file, or throws std::runtime_error naming it.
std::string ReadText(const std::string& path);

}  // namespace Kelvane::InkTest
