/*
 * Runs the ink compiler as a child process, turns its exit into a StoryBuild, and compares file
 * stamps to decide when to run it again. CompileNow waits for the result in a loop while Step asks
 * once a frame; both begin with Start and collect the result through Finish. The job pointer
 * doubles as the "is compiling" state, so one build runs at a time.
 */
#include "game/shell/StoryWatch.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/ChildProcess.h"
#include "engine/core/Errors.h"

namespace Kelvane {
namespace {

constexpr const char* BUILD_NAME = "story.json";
constexpr const char* LOG_NAME = "compile.log";

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

StoryBuild NotStarted(const std::exception& e) {
    StoryBuild build;
    build.log = std::string("the ink compiler could not be started: ") + e.what();
    return build;
}

}  // namespace

std::string StoryBuild::Summary() const {
    // An error wins over earlier warnings: with a warning first and an error second, the error is
    // described.
    for (const InkProblem& problem : problems)
        if (!problem.warning) return problem.Describe();
    if (!problems.empty()) return problems.front().Describe();
    const std::string first = log.substr(0, log.find('\n'));
    return first.empty() ? std::string("the ink compiler failed without a message") : first;
}

// Taking the stamps here makes the present files the baseline, so Step builds only after a later
// change; the first build is CompileNow's.
StoryWatch::StoryWatch(StoryWatchDef def) : def_(std::move(def)) {
    std::filesystem::create_directories(def_.outputDir);
    files_ = InkSourceFiles(def_.source);
    stamps_ = Look();
}

StoryWatch::~StoryWatch() = default;

std::vector<StoryWatch::Stamp> StoryWatch::Look() const {
    std::vector<Stamp> stamps;
    stamps.reserve(files_.size());
    for (const std::filesystem::path& file : files_) {
        // The error_code overloads give marker values instead of throwing, so a file deleted
        // between these calls merely yields a different stamp.
        std::error_code ec;
        Stamp stamp;
        stamp.exists = std::filesystem::is_regular_file(file, ec);
        if (stamp.exists) {
            stamp.time = std::filesystem::last_write_time(file, ec);
            stamp.size = std::filesystem::file_size(file, ec);
        }
        stamps.push_back(stamp);
    }
    return stamps;
}

// Callers clear the job first. The counters move after the process exists, so a throw leaves them
// as they were and no job behind.
void StoryWatch::Start() {
    engine::ChildProcessDef def;
    def.args = {def_.compiler.string(), def_.source.string(), (def_.outputDir / BUILD_NAME).string()};
    def.outputFile = def_.outputDir / LOG_NAME;
    job_ = std::make_unique<engine::ChildProcess>(def);
    compileSeconds_ = 0;
    ++builds_;
}

StoryBuild StoryWatch::Finish(int exitCode) {
    job_.reset();
    StoryBuild build;
    build.log = ReadAll(def_.outputDir / LOG_NAME);
    build.problems = ParseInkLog(build.log);
    const std::filesystem::path output = def_.outputDir / BUILD_NAME;
    std::error_code ec;
    // The wrapper moves a finished build into place only when the compile succeeded.
    if (exitCode == 0 && std::filesystem::is_regular_file(output, ec)) {
        build.json = ReadAll(output);
        build.ok = !build.json.empty();
        if (build.ok) compiled_ = output;
    }
    // The includes may have changed: watch the files the story is made of now, keeping
    // what was last seen of those already watched.
    const std::vector<std::filesystem::path> old = files_;
    const std::vector<Stamp> oldStamps = stamps_;
    files_ = InkSourceFiles(def_.source);
    const std::vector<Stamp> now = Look();
    stamps_ = now;
    // With a and b watched and c newly included, a and b keep their old stamps and c gets its
    // present one. A save of a that no look has noticed yet therefore still differs at the next
    // look and is built; taking the new stamps for a would lose it.
    for (std::size_t i = 0; i < files_.size(); ++i)
        for (std::size_t j = 0; j < old.size(); ++j)
            if (old[j] == files_[i]) stamps_[i] = oldStamps[j];
    return build;
}

StoryBuild StoryWatch::CompileNow() {
    job_.reset();
    Start();
    for (;;) {
        if (const std::optional<int> code = job_->Poll()) return Finish(*code);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<StoryBuild> StoryWatch::Step(double dt) {
    if (job_) {
        std::optional<StoryBuild> build;
        // Time is added only while the job still runs. A timeout skips Finish, so the watched
        // files and stamps stay, and the same sources are not retried until one of them changes.
        if (const std::optional<int> code = job_->Poll()) {
            build = Finish(*code);
        } else if ((compileSeconds_ += dt) > def_.compileTimeoutSeconds) {
            job_.reset();  // kills it
            build = StoryBuild{};
            build->log = "the ink compiler did not finish in " + std::to_string(static_cast<int>(def_.compileTimeoutSeconds)) +
                         " s and was stopped";
        }
        if (build) {
            // The look during the job already stored the new stamps, so this flag is the only
            // trace of that save. It still waits for a look that finds the files unchanged.
            if (rebuildAfterJob_) changeSeen_ = true;
            rebuildAfterJob_ = false;
            return build;
        }
    }
    untilLook_ -= dt;
    if (untilLook_ > 0) return std::nullopt;
    untilLook_ = def_.pollSeconds;
    // With looks 0.25 s apart, a save noticed at 1.00 is built at 1.25 if the stamps hold; another
    // write in between moves the build to 1.50 at the earliest.
    if (std::vector<Stamp> now = Look(); now != stamps_) {
        stamps_ = std::move(now);
        (job_ ? rebuildAfterJob_ : changeSeen_) = true;
        return std::nullopt;
    }
    if (!changeSeen_ || job_) return std::nullopt;
    // Cleared before the start, so a compiler that cannot be started is reported once for a change
    // and not again at each look.
    changeSeen_ = false;
    try {
        Start();
    } catch (const engine::FileError& e) {
        return NotStarted(e);
    }
    return std::nullopt;
}

}  // namespace Kelvane
