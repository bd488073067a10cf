#pragma once
// Exceptions at the engine's file boundary. Both carry the path so the message a caller
// logs always names the file.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// Added to the message of a missing asset: fonts, pictures and stories are made by the
// build, so a missing one means the assets were not built (or KELVANE_ASSETS_DIR points
// elsewhere), not that the player lost a file.
inline constexpr const char* BUILT_ASSET_ADVICE =
    "the assets are built with the game: run scripts/play, or cmake --build <build folder> --target kelvane";

// An operating-system failure while reading or writing a file. what() is
// "<operation> '<path>': <reason>", e.g. "rename 'prefs.json.tmp': No space left on device".
class FileError : public std::runtime_error {
public:
    FileError(std::string operation, std::filesystem::path path, std::string reason);
    const std::filesystem::path& path() const { return path_; }
    const std::string& operation() const { return operation_; }
    const std::string& reason() const { return reason_; }

private:
    std::string operation_;
    std::filesystem::path path_;
    std::string reason_;
};

// A file that exists but whose content is damaged. what() is "'<path>': <place>: <fault>"
// (or "'<path>': <fault>" without a place); place is a byte offset or a path inside the
// file, e.g. "offset 17" or "values.energy".
class LoadError : public std::runtime_error {
public:
    LoadError(std::filesystem::path path, std::string place, std::string fault);
    const std::filesystem::path& path() const { return path_; }
    const std::string& place() const { return place_; }
    const std::string& fault() const { return fault_; }

private:
    std::filesystem::path path_;
    std::string place_;
    std::string fault_;
};

}  // namespace engine
