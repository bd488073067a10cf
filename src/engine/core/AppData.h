#pragma once
// The application data folder and safe file writes.
//
// The folder is chosen, first match wins, by: the --data-dir option, the KELVANE_DATA_DIR
// environment variable, $XDG_DATA_HOME/kelvane (XDG_DATA_HOME set and absolute),
// $HOME/.local/share/kelvane, and last "./kelvane-data" when HOME is unset too. Empty
// values count as unset.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DataDirSources {
    std::string commandLine;     // --data-dir value
    std::string kelvaneDataDir;  // KELVANE_DATA_DIR
    std::string xdgDataHome;     // XDG_DATA_HOME
    std::string home;            // HOME
};

// Pure: applies the rule above.
std::filesystem::path ResolveDataDir(const DataDirSources& sources);

// Reads the three environment variables; `commandLineDir` is the --data-dir value or empty.
DataDirSources DataDirSourcesFromEnvironment(std::string_view commandLineDir = {});

// ResolveDataDir(DataDirSourcesFromEnvironment(commandLineDir)).
std::filesystem::path DataDir(std::string_view commandLineDir = {});

// Creates the folder and its parents when missing. Throws FileError when it cannot.
void EnsureDirectory(const std::filesystem::path& dir);

// Writes `bytes` to a temporary file in the same folder (creating the folder if needed and
// `createFolder` is set), flushes it to disk and renames it over `path`, so `path` holds
// either the old or the new content, never a mix. Throws FileError (naming the step and
// the file) on any failure; the old file is then untouched and the temporary file removed.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, bool createFolder = true);

// Removes the temporary files of interrupted writes from `dir`: regular files whose name
// `isOurs` accepts, that no writer holds (writers lock their temporary file while they
// fill it) and that were last written more than STALE_TEMPORARY_SECONDS ago. Returns the
// paths removed; never throws (a folder that cannot be listed gives nothing).
inline constexpr int STALE_TEMPORARY_SECONDS = 10;
std::vector<std::filesystem::path> SweepTemporaryFiles(const std::filesystem::path& dir,
                                                       const std::function<bool(std::string_view name)>& isOurs);

// Marks the open temporary file `fd` as being written, so SweepTemporaryFiles in another
// process leaves it alone. The mark goes with the descriptor.
void HoldTemporaryFile(int fd);

// The whole file, or nullopt when it does not exist. Throws FileError when it exists but
// cannot be read.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path);

}  // namespace engine
