#pragma once
// engine::ChildProcess: another program run beside the frame loop, so a slow tool (a
// compiler) never holds a frame. Start it, then ask Poll() once a frame; it never blocks.
//
// POSIX only (posix_spawnp and waitpid). The child's standard output and error both go to
// one file, read by the caller once the child has ended; its standard input is
// /dev/null. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ChildProcessDef {
    std::vector<std::string> args;     // args[0] is the program, looked up on PATH without a '/'
    std::filesystem::path outputFile;  // created or emptied; receives stdout and stderr
};

class ChildProcess {
public:
    // Starts the program. Throws FileError (naming the program and the reason) when the
    // output file cannot be created or the program cannot be started.
    explicit ChildProcess(const ChildProcessDef& def);
    // A child still running is killed with every process it started (it runs in a
    // process group of its own) and reaped, so none is left behind.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Never blocks: the exit status once the child has ended (128 + the signal number
    // when a signal ended it), nullopt while it runs.
    std::optional<int> Poll();

private:
    int pid_ = -1;
    std::optional<int> exitCode_;
};

}  // namespace engine
