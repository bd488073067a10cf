#include "engine/core/AppData.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Errors.h"

namespace engine {

namespace fs = std::filesystem;

fs::path ResolveDataDir(const DataDirSources& s) {
    if (!s.commandLine.empty()) return fs::path(s.commandLine);
    if (!s.kelvaneDataDir.empty()) return fs::path(s.kelvaneDataDir);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (!s.xdgDataHome.empty() && fs::path(s.xdgDataHome).is_absolute()) return fs::path(s.xdgDataHome) / "kelvane";
    if (!s.home.empty()) return fs::path(s.home) / ".local" / "share" / "kelvane";
    return fs::path("kelvane-data");
}

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
std::string Errno() { return std::strerror(errno); }
}  // namespace

DataDirSources DataDirSourcesFromEnvironment(std::string_view commandLineDir) {
    return {std::string(commandLineDir), Env("KELVANE_DATA_DIR"), Env("XDG_DATA_HOME"), Env("HOME")};
}

fs::path DataDir(std::string_view commandLineDir) {
    return ResolveDataDir(DataDirSourcesFromEnvironment(commandLineDir));
}

void EnsureDirectory(const fs::path& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw FileError("create folder", dir, ec.message());
    if (!fs::is_directory(dir, ec)) throw FileError("create folder", dir, "exists and is not a folder");
}

namespace {
// Writes everything or throws; retries short writes and EINTR.
void WriteAll(int fd, std::string_view bytes, const fs::path& temp) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("write", temp, Errno());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}
}  // namespace

void WriteFileAtomically(const fs::path& path, std::string_view bytes, bool createFolder) {
    if (createFolder) EnsureDirectory(path.parent_path());
    // The temporary file sits next to the target so the rename never crosses file systems.
    fs::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("create", temp, Errno());
    HoldTemporaryFile(fd);
    try {
        WriteAll(fd, bytes, temp);
        if (::fsync(fd) != 0) throw FileError("flush", temp, Errno());
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const std::string reason = Errno();
        ::unlink(temp.c_str());
        throw FileError("close", temp, reason);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string reason = Errno();
        ::unlink(temp.c_str());
        throw FileError("rename", path, reason);
    }
    // Make the rename itself durable; a failure here leaves a correct file, so it is ignored.
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void HoldTemporaryFile(int fd) {
    // Advisory and best effort: a sweeper only takes files that nobody holds and that
    // have not been written for a while, so a failed lock here costs nothing.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

namespace {
// Removes `path` if it is a stale temporary file (see SweepTemporaryFiles).
bool RemoveIfStale(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    bool removed = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::time(nullptr) - st.st_mtime > STALE_TEMPORARY_SECONDS &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}
}  // namespace

std::vector<fs::path> SweepTemporaryFiles(const fs::path& dir, const std::function<bool(std::string_view name)>& isOurs) {
    std::vector<fs::path> removed;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        if (isOurs(path.filename().string()) && RemoveIfStale(path)) removed.push_back(path);
    }
    return removed;
}

std::optional<std::string> ReadFileIfExists(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    if (ec) throw FileError("read", path, ec.message());
    if (fs::is_directory(status)) throw FileError("read", path, "is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("open", path, Errno());
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw FileError("read", path, Errno());
    return std::move(content).str();
}

}  // namespace engine
