/*
 * The constructor claims a new directory through mkdtemp or throws, the destructor deletes it with
 * its contents, and copying is off so that just one object does so.
 */
#pragma once
// A fresh, empty folder for one test, removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace Kelvane::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-storage-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
        // Taken only now, because mkdtemp writes the final name into pattern.
        path_ = pattern;
    }
    ~TempFolder() {
        // With an error_code, a failed removal is ignored and doesn't throw from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Names of the entries in the folder.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) names.insert(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path path_;
};

}  // namespace Kelvane::test
