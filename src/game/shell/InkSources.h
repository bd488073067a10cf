#pragma once
// An author's ink sources: the files a story is made of, where the pinned ink compiler is
// (the one the build compiles assets/story with), and what its log says went wrong.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvane {

// One problem the compiler reported: "ERROR: 'part.ink' line 2: Expected ...".
struct InkProblem {
    std::string file;     // as the compiler names it (relative to the main file's folder)
    int line = 0;         // 1-based; 0 when the compiler gave none
    std::string message;
    bool warning = false;
    // "part.ink line 2: Expected ..." (the file and line left out when unknown).
    std::string Describe() const;
    bool operator==(const InkProblem&) const = default;
};

// The problems of a compiler log, in order. Lines that are not a problem are skipped.
std::vector<InkProblem> ParseInkLog(std::string_view log);

// The main file and every file it INCLUDEs, recursively, each once, main first. INCLUDE
// names are taken relative to the main file's folder, as the compiler does. An include
// that does not exist (yet) is listed too, so creating it counts as a change; a file that
// cannot be read contributes no includes.
std::vector<std::filesystem::path> InkSourceFiles(const std::filesystem::path& main);

// The compiler wrapper tools/inkc/compile.sh, looked for at $KELVANE_INKC (the wrapper
// itself), then in every folder above each of `searchFrom` (an executable's folder, the
// working folder), then in the source tree the game was built from. Throws
// std::runtime_error with what to do when no wrapper is found, when its npm packages are
// not installed, or when node is not on PATH.
std::filesystem::path FindInkCompiler(const std::vector<std::filesystem::path>& searchFrom);

}  // namespace Kelvane
