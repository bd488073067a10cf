/*
 * Starts a program with posix_spawnp in a process group of its own and collects its status with
 * waitpid. The constructor either leaves a live pid in pid_ or throws. Poll() fills exitCode_ once
 * the child is reaped, and the destructor reads both to decide whether there is still something to
 * kill.
 */
#include "engine/core/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Errors.h"

extern char** environ;

namespace engine {
namespace {

// posix_spawn file actions and attributes, released however the start ends.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};
struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// Exit code 3 gives 3 and death by SIGKILL (9) gives 137; a status of neither kind gives nullopt.
std::optional<int> StatusToCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return std::nullopt;
}

}  // namespace

ChildProcess::ChildProcess(const ChildProcessDef& def) {
    if (def.args.empty()) throw FileError("start", "", "no program given");
    const std::string out = def.outputFile.string();
    FileActions files;
    posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added, so descriptor 1 must already be the output file when 2
    // becomes its copy.
    posix_spawn_file_actions_adddup2(&files.actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& arg : def.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // A group of its own: a wrapper script's own children (node) are stopped with it.
    SpawnAttributes group;
    posix_spawnattr_setflags(&group.attributes, POSIX_SPAWN_SETPGROUP);
    // 0 makes the child's pid the group id, which kill(-pid_) in the destructor relies on.
    posix_spawnattr_setpgroup(&group.attributes, 0);
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, argv[0], &files.actions, &group.attributes, argv.data(), environ); error != 0)
        throw FileError("start", def.args[0], std::strerror(error));
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    // Once the child is reaped its pid may be reused, so it must not be signalled.
    if (pid_ <= 0 || exitCode_) return;
    kill(-pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

std::optional<int> ChildProcess::Poll() {
    if (exitCode_ || pid_ <= 0) return exitCode_;
    int status = 0;
    // Gives 0 while the child runs, which leaves exitCode_ empty.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        exitCode_ = StatusToCode(status);
    } else if (done < 0 && errno != EINTR) {
        exitCode_ = 127;  // the child is gone without a status (reaped elsewhere)
    }
    return exitCode_;
}

}  // namespace engine
