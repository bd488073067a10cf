#pragma once
// Whole files read for tests. A file that cannot be read throws, naming it, so a missing
// fixture fails the test that needs it instead of passing an empty text along.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test_support {

// The bytes of `path`. Throws std::runtime_error naming the file if it cannot be opened
// or read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return s.str();
}

}  // namespace test_support
