#pragma once
// The layer check: reads the layer table (cmake/layers.txt) and every #include "..." of
// the code folders of a source tree, and reports each include that goes against the
// table, each folder without a row, each reach into another library's detail/ folder and
// each CMake link of one of our libraries made outside the table.

#include <filesystem>
#include <string>
#include <vector>

namespace Kelvane::layers {

struct Row {
    std::string folder;  // relative to the tree, e.g. "src/game/shell"
    std::string name;    // the library (CMake target) the row stands for
    int rank = 0;
    std::vector<std::string> uses;
    int line = 0;  // in the table
};

struct Table {
    std::vector<Row> rows;
    const Row* ByName(const std::string& name) const;
    // The row whose folder is the longest prefix of `path` (relative to the tree).
    const Row* Owner(const std::string& path) const;
};

inline constexpr const char* TABLE_PATH = "cmake/layers.txt";
inline constexpr const char* CODE_ROOTS[] = {"src", "tools", "bench", "fuzz"};

// Reads the table; a malformed row is reported in `problems` and left out.
Table ReadTable(const std::filesystem::path& file, std::vector<std::string>& problems);

// Rows that use an unknown name or a name of the same or a higher rank, and repeats.
std::vector<std::string> CheckTable(const Table& table);

// Every problem of the tree at `root` (the table included), each as
// "<path>:<line>: <what is wrong>" with the path relative to `root`, in path order.
std::vector<std::string> CheckTree(const std::filesystem::path& root);

}  // namespace Kelvane::layers
