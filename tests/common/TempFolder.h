#pragma once
// Fresh folders for tests, and paths that no one can write to, root included.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace test_support {

// A new empty folder under the system's temporary folder, its name led by `prefix`.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::random_device random;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A path below a regular file in `dir` (DIR/not-a-folder/LEAF): creating or writing it
// fails for every user, where a path under a missing folder such as /nonexistent is
// writable for root, who may create the folder.
inline std::filesystem::path UnwritablePath(const std::filesystem::path& dir, const std::string& leaf = "file") {
    const std::filesystem::path blocker = dir / "not-a-folder";
    std::ofstream(blocker) << "a file, so nothing can be made below it\n";
    return blocker / leaf;
}

}  // namespace test_support
