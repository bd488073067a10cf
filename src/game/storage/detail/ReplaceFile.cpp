#include "game/storage/detail/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/AppData.h"
#include "engine/core/Errors.h"

namespace Kelvane::detail {
namespace {

std::string Errno() { return std::strerror(errno); }

class FdSink : public ByteSink {
public:
    FdSink(int fd, const std::filesystem::path& path) : fd_(fd), path_(path) {}

    void Write(std::span<const std::uint8_t> bytes) override {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                throw engine::FileError("write", path_, Errno());
            }
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    const std::filesystem::path& path_;
};

}  // namespace

void ReplaceFile(const std::filesystem::path& path, const std::function<void(ByteSink&)>& produce) {
    std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    engine::EnsureDirectory(folder);
    // Next to the target, so the rename stays within one file system; mkostemp makes the
    // name unique and the file private until it is renamed, and close-on-exec keeps it
    // out of any child process.
    std::string pattern = path.string() + ".tmp.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    std::filesystem::path temp(name.data());
    if (fd < 0) throw engine::FileError("create", temp, Errno());
    engine::HoldTemporaryFile(fd);
    try {
        FdSink sink(fd, temp);
        produce(sink);
        if (::fsync(fd) != 0) throw engine::FileError("flush", temp, Errno());
        if (::fchmod(fd, 0644) != 0) throw engine::FileError("chmod", temp, Errno());
        int closing = fd;
        fd = -1;
        if (::close(closing) != 0) throw engine::FileError("close", temp, Errno());
        if (::rename(temp.c_str(), path.c_str()) != 0) throw engine::FileError("rename", path, Errno());
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Make the rename itself durable; the file is already correct if this fails.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace Kelvane::detail
