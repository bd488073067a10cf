#pragma once
// Kelvane::StoryWatch: an author's ink story, compiled with the pinned compiler and
// compiled again whenever one of its files is saved (live reload, `--watch`).
//
// The files (the main .ink and everything it INCLUDEs) are looked at with stat() every
// `pollSeconds` of frame time: a few calls a second, nothing while no frame runs. A change
// is compiled once the files have stood still for one look, so a file caught half-written
// by the editor is not built. The compiler runs as a child process beside the frame loop;
// Step() only asks whether it has ended. A save during a build is built after it.
//
// The app provides one through world.services(); the main scene's reload view steps it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/InkSources.h"

namespace engine {
class ChildProcess;
}

namespace Kelvane {

struct StoryWatchDef {
    std::filesystem::path source;     // the main .ink file
    std::filesystem::path compiler;   // the wrapper (FindInkCompiler)
    std::filesystem::path outputDir;  // created if needed; the builds and the compiler's log go here
    double pollSeconds = 0.25;
    // A compiler still running after this much frame time is stopped and the build fails,
    // so a hung compiler does not end live reload for the rest of the session.
    double compileTimeoutSeconds = 60;
};

// One finished compile.
struct StoryBuild {
    bool ok = false;
    std::string json;                   // the compiled story when ok
    std::vector<InkProblem> problems;   // what the compiler reported (errors and warnings)
    std::string log;                    // the compiler's whole output
    // The first problem, or the log's first line when the compiler named none.
    std::string Summary() const;
};

class StoryWatch {
public:
    explicit StoryWatch(StoryWatchDef def);
    ~StoryWatch();
    StoryWatch(const StoryWatch&) = delete;
    StoryWatch& operator=(const StoryWatch&) = delete;

    // Compiles now and waits for the compiler (the first build, before anything plays).
    // Throws engine::FileError when the compiler cannot be started.
    StoryBuild CompileNow();
    // Advances the watch by a frame's time: looks at the files when a look is due, starts
    // a build of a change, and returns a build once its compiler has ended. Never blocks;
    // a compiler that cannot be started is returned as a failed build.
    std::optional<StoryBuild> Step(double dt);

    bool Compiling() const { return job_ != nullptr; }
    // The last good build's file (empty before the first).
    const std::filesystem::path& CompiledFile() const { return compiled_; }
    const std::vector<std::filesystem::path>& Files() const { return files_; }
    const std::filesystem::path& Source() const { return def_.source; }

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::vector<Stamp> Look() const;
    void Start();
    StoryBuild Finish(int exitCode);

    StoryWatchDef def_;
    std::vector<std::filesystem::path> files_;
    std::vector<Stamp> stamps_;       // as last built (or last seen, while a change settles)
    std::filesystem::path compiled_;
    std::unique_ptr<engine::ChildProcess> job_;
    double untilLook_ = 0;
    double compileSeconds_ = 0;       // frame time the running build has taken
    bool changeSeen_ = false;         // stamps_ changed at the last look: build once they hold
    bool rebuildAfterJob_ = false;    // a save came in during the build
    int builds_ = 0;
};

}  // namespace Kelvane
