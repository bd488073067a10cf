// Runs the built kelvane executable the way scripts and CI do.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RecordSamples.h"
#include "common/KelvaneRun.h"
#include "common/TempFolder.h"
#include "engine/core/PreferenceStore.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SdlSession.h"

namespace {

using test_support::KELVANE;
using test_support::RunKelvane;
using test_support::RunResult;

const std::string SAVE_TOOL = std::string(KELVANE_BINARY_DIR) + "/bin/kelvane-save";

struct ChildRun {
    bool finished = false;  // by itself (or by a signal) before the time limit
    int exitCode = -1;      // when it exited (128 + N when signal N ended it)
    long maxRssKb = 0;
    std::string output;
};

// Runs `argv` through peak_rss with its output in `logFile`; `meanwhile` is called once
// the program runs, with the pid of peak_rss (which passes SIGTERM on). A run still going
// after `limitSeconds` is killed and counts as not finished.
ChildRun Spawn(const std::vector<std::string>& argv, const std::filesystem::path& logFile, double limitSeconds,
               const std::function<void(pid_t)>& meanwhile = {}) {
    ChildRun run;
    const std::filesystem::path report = logFile.string() + ".rss";
    std::vector<std::string> full = {PEAK_RSS, report.string()};
    full.insert(full.end(), argv.begin(), argv.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        // A quit signal sent before peak_rss can pass it on waits, blocked, instead of
        // ending peak_rss itself (on a busy machine `meanwhile` may run before the exec).
        sigset_t quit;
        sigemptyset(&quit);
        sigaddset(&quit, SIGTERM);
        sigaddset(&quit, SIGINT);
        ::sigprocmask(SIG_BLOCK, &quit, nullptr);
        const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> args;
        for (const std::string& a : full) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    if (meanwhile) meanwhile(pid);
    int status = 0;
    for (int waited = 0;; waited += 10) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.finished = true;
            break;
        }
        if (waited > limitSeconds * 1000) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream(report) >> run.maxRssKb;
    std::ifstream in(logFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

class KelvaneRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(KELVANE)) {
            GTEST_SKIP() << KELVANE << " is not built";
        }
        dir_ = std::filesystem::path(::testing::TempDir()) / ("kelvane_run_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Shot() const { return (dir_ / "out.png").string(); }
    // A story file that is not a compiled story.
    std::string BadStory() const {
        const std::filesystem::path path = dir_ / "bad-story.json";
        if (!std::filesystem::exists(path)) std::ofstream(path) << "{\"inkVersion\": 21, \"root\": ";
        return path.string();
    }
    std::string DataDir() const { return "--data-dir " + (dir_ / "data").string(); }
    // An ink source of the story page's size, written into the test folder.
    std::string InkStory(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path) << "VAR ui_continue = \"Continue.\"\n" << text;
        return path.string();
    }

    std::filesystem::path dir_;
};

TEST_F(KelvaneRunTest, HeadlessRunWritesATitleScreenshot) {
    const RunResult run = RunKelvane("--headless --frames 5 --scene Title --screenshot " + Shot() + " " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(std::filesystem::exists(Shot())) << run.output;

    engine::SdlSession session(engine::SdlSessionDef{.headless = true});  // for SDL_image
    const engine::Image shot = engine::LoadImage(Shot());
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // Not one flat colour, and the sky is space blue.
    int differing = 0;
    for (const engine::Color& c : shot.pixels) {
        differing += c == shot.pixels.front() ? 0 : 1;
    }
    EXPECT_GT(differing, 1000);
    const engine::Color corner = shot.At(0, shot.height - 1);
    EXPECT_LT(corner.r, 60);
    EXPECT_GT(corner.b, corner.r);
    // The title and subtitle: many bright pixels in the middle of the picture, far more
    // than the few stars that fall there.
    int bright = 0;
    for (int y = shot.height / 3; y < shot.height * 2 / 3; ++y) {
        for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
            const engine::Color c = shot.At(x, y);
            bright += (c.r > 150 && c.g > 150) ? 1 : 0;
        }
    }
    EXPECT_GT(bright, 3000);
}

TEST_F(KelvaneRunTest, SizeOptionSetsTheFrameSize) {
    const RunResult run = RunKelvane("--headless --frames 2 --size 640x360 --screenshot " + Shot() + " " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    engine::SdlSession session(engine::SdlSessionDef{.headless = true});
    const engine::Image shot = engine::LoadImage(Shot());
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 360);
}

TEST_F(KelvaneRunTest, UsageAndStartupFailuresExitWithAClearMessage) {
    struct Row { std::string args; std::string env; int exitCode; std::string output; };
    const std::string unwritable = test_support::UnwritablePath(dir_, "out.png").string();
    const Row rows[] = {
        {"--help", "", 0, "--screenshot FILE"},
        {"--headless --bogus", "", 2, "unknown option '--bogus'"},
        {"--frames abc", "", 2, "'abc' is not a whole number"},
        {"--headless --frames 1 --scene Nowhere", "", 2, "unknown scene \"Nowhere\" (known scenes: "},
        {"--headless --frames 1", "KELVANE_ASSETS_DIR=/nonexistent/assets", 1, "/nonexistent/assets/fonts"},
        {"--headless --frames 1 --screenshot " + unwritable, "", 1, unwritable},
        {"--headless --frames 1 --screenshot " + unwritable, "", 1, "Not a directory"},
        {"--headless --frames 1 --screenshot " + dir_.string(), "", 1, dir_.string() + ": is a folder"},
        {"--headless --autoplay 1 --transcript /dev/full", "", 1,
         "cannot write the transcript /dev/full: No space left on device"},
        {"--headless --frames 1 --story /nonexistent/story.json", "", 1,
         "story /nonexistent/story.json: cannot open the file"},
        {"--headless --frames 1 --story " + dir_.string(), "", 1, "story " + dir_.string() + ": is a folder"},
        {"--headless --frames 1 --story " + BadStory(), "", 1, "story " + BadStory() + ": "},
        {"--headless --autoplay 3 --dt 1e-300", "", 2, "must be at least 0.001"},
        {"--headless --frames 1 --story /nonexistent/tale.ink", "", 1, "story /nonexistent/tale.ink: no such ink file"},
        {"--headless --frames 1 --story " + InkStory("broken.ink", "-> start\n=== start\nHello {there.\n"), "", 1,
         " does not compile:\n  error: " + (dir_ / "broken.ink").string() + " line 4: "},
        {"--headless --frames 1 --watch --story " + InkStory("tale.ink", "Hello.\n-> END\n"), "PATH=/nonexistent", 1,
         "node was not found on PATH"},
        {"--headless --frames 1 --watch --story tale.json", "", 2, "--watch needs --story FILE.ink"},
    };
    for (const Row& row : rows) {
        const RunResult run = RunKelvane(row.args + " " + DataDir(), row.env);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.args << "\n" << run.output;
        EXPECT_NE(run.output.find(row.output), std::string::npos) << row.args << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(Shot()));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(unwritable).parent_path()));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A screenshot that cannot be written in full (here the file size limit stands in for a
// full disk) fails the run and leaves the previous picture as it was.
TEST_F(KelvaneRunTest, AScreenshotOnAFullDiskFailsAndKeepsTheOldPicture) {
    const RunResult first = RunKelvane("--headless --frames 2 --size 64x64 --screenshot " + Shot() + " " + DataDir());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::uintmax_t before = std::filesystem::file_size(Shot());
    ASSERT_LT(before, 2048u);
    // 4 blocks of 512 bytes; the ignored signal makes an oversized write fail instead.
    const RunResult run = RunKelvane("--headless --frames 2 --screenshot " + Shot() + " " + DataDir(),
                                     "trap '' XFSZ; ulimit -f 4;");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("File too large"), std::string::npos) << run.output;
    EXPECT_EQ(std::filesystem::file_size(Shot()), before);
    engine::SdlSession session(engine::SdlSessionDef{.headless = true});
    EXPECT_EQ(engine::LoadImage(Shot()).width, 64);
}

// An author's ink source is compiled with the pinned compiler and, with --watch, played on
// the story page at once; the build folder goes when the run ends.
TEST_F(KelvaneRunTest, AnInkStoryIsCompiledAndWatched) {
    const std::string story = InkStory("tale.ink", "-> start\n=== start ===\nThe tale begins.\n* [Onward] -> END\n");
    const RunResult run = RunKelvane("--headless --frames 20 --watch --story " + story + " " + DataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("kelvane: compiled " + story + " with "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("kelvane: watching " + story), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("scene \"Mobile Main\""), std::string::npos) << run.output;
    const std::string build = run.output.substr(run.output.find("/kelvane-story-"));
    const std::string folder = build.substr(0, build.find("/story.json"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path().string() + folder)) << folder;
}

// Every file under `dir` (but the folder `skip`), by its path inside `dir`, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& dir, const std::filesystem::path& skip) {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir); it != std::filesystem::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[std::filesystem::relative(it->path(), dir).string()] = bytes.str();
    }
    return files;
}

// An author trying a compiled story plays it in a folder of its own: the player's game in
// progress, checkpoints, preferences (with the achievements) and settings stay byte for
// byte as they were, and the story's own saves are where the README says.
TEST_F(KelvaneRunTest, AStoryRunLeavesThePlayersSavesAlone) {
    const std::filesystem::path player = dir_ / "player";
    const std::string env = "KELVANE_DATA_DIR=" + player.string();
    const RunResult game = RunKelvane("--headless --lang en --autoplay 8", env);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    const auto before = FilesUnder(player, player / "stories");
    ASSERT_TRUE(before.count("GamebookManager.sav") && before.count("preferences.json")) << game.output;

    const std::filesystem::path story = dir_ / "tale.json";
    std::filesystem::copy_file(std::filesystem::path(KELVANE_BINARY_DIR) / "assets" / "story" / "en.json", story);
    const RunResult trial = RunKelvane("--headless --autoplay 8 --story " + story.string(), env);
    ASSERT_EQ(trial.exitCode, 0) << trial.output;

    EXPECT_EQ(FilesUnder(player, player / "stories"), before) << "the player's files changed\n" << trial.output;
    const std::filesystem::path own = player / "stories" / "tale";
    EXPECT_NE(trial.output.find("kelvane: the story's saves are kept in " + own.string()), std::string::npos)
        << trial.output;
    EXPECT_TRUE(std::filesystem::exists(own / "GamebookManager.sav")) << trial.output;
    // It started with the player's language and settings.
    const auto own_files = FilesUnder(own, own / "none");
    ASSERT_TRUE(own_files.count("preferences.json")) << trial.output;
    const engine::PreferenceMap preferences = engine::ParsePreferences(own_files.at("preferences.json"));
    ASSERT_TRUE(preferences.count("language"));
    EXPECT_EQ(std::get<std::string>(preferences.at("language")), "en");
    EXPECT_EQ(own_files.count("settings.sav"), before.count("settings.sav"));
}

TEST_F(KelvaneRunTest, SceneOptionStartsTheNamedScene) {
    const RunResult run = RunKelvane("--headless --frames 1 --scene Title --screenshot " + Shot() + " " + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene \"Title\""), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(Shot()));
}

// A game in progress whose save or preference file is damaged: the run names the file and
// the fault in its log, falls back, and the story can still be played by autoplay.
TEST_F(KelvaneRunTest, ADamagedSaveOrPreferenceFileIsReportedAndTheGameGoesOn) {
    const std::filesystem::path played = dir_ / "played";
    // The intro's three choices count too: three more are taken on the story page.
    const RunResult first = RunKelvane("--headless --lang en --autoplay 6 --data-dir " + played.string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    struct Row {
        const char* file;
        const char* logged;    // in the run's log, after the file's name
        const char* fallback;  // a second log line that shows the fallback, or ""
    };
    const Row rows[] = {
        {"GamebookManager.sav", "GamebookManager.sav: offset 0x0: not an NRBF stream", ""},
        {"PrintedLines.sav", "PrintedLines.sav: offset 0x0: not an NRBF stream",
         "RenderedContent with PrintedLines is null"},
        {"Checkpoints.sav", "Checkpoints.sav: offset 0x0: not an NRBF stream", ""},
        {"preferences.json", "preferences.json' is damaged", "using defaults"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(std::filesystem::exists(played / row.file)) << row.file << " was not written by the first run";
        const std::filesystem::path data = dir_ / (std::string("damaged_") + row.file);
        std::filesystem::copy(played, data, std::filesystem::copy_options::recursive);
        {
            std::ofstream out(data / row.file, std::ios::binary | std::ios::trunc);
            out << "R\xff\x07garbage{\x00\x01" << std::string(200, '\x9c');
        }
        const std::filesystem::path transcript = dir_ / (std::string(row.file) + ".jsonl");
        // Enough choices to play the intro again where the game starts over.
        const RunResult run = RunKelvane("--headless --autoplay 5 --transcript " + transcript.string() +
                                         " --data-dir " + data.string());
        EXPECT_EQ(run.exitCode, 0) << row.file << "\n" << run.output;
        EXPECT_NE(run.output.find(row.logged), std::string::npos) << row.file << "\n" << run.output;
        EXPECT_NE(run.output.find(row.fallback), std::string::npos) << row.file << "\n" << run.output;
        std::ifstream in(transcript);
        std::string line, last;
        bool onStoryPage = false;
        while (std::getline(in, line)) {
            onStoryPage = onStoryPage || line == "{\"scene\": \"Mobile Main\"}";
            last = line;
        }
        EXPECT_TRUE(onStoryPage) << row.file;
        EXPECT_EQ(last, "{\"stop\": \"choices\"}") << row.file << ": the story was playable";
    }
}

// The lines of `output` that the game's log wrote at `level` ("warning", "error").
std::vector<std::string> LogLinesAt(const std::string& output, const std::string& level) {
    std::vector<std::string> found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[" + level + "]", 0) == 0) found.push_back(line);
    }
    return found;
}

// A new player's first start: no saves exist yet, which is normal. Nothing is logged as a
// warning or an error, and every line about a save that is not there names its file.
TEST_F(KelvaneRunTest, AFirstStartLogsNoWarningAndNamesEveryMissingSave) {
    const std::filesystem::path data = dir_ / "first";
    const RunResult run = RunKelvane("--headless --lang en --autoplay 2 --data-dir " + data.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(LogLinesAt(run.output, "warning"), std::vector<std::string>{}) << run.output;
    EXPECT_EQ(LogLinesAt(run.output, "error"), std::vector<std::string>{}) << run.output;
    std::istringstream in(run.output);
    int notFound = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("not found") == std::string::npos) continue;
        ++notFound;
        EXPECT_NE(line.find(data.string() + "/"), std::string::npos) << "names no file: " << line;
    }
    EXPECT_GT(notFound, 0) << "a first start looks for its saves\n" << run.output;
}

// Assets are build outputs. Run without the art and the stories (as when only the game's
// code was built), the game says which file is missing and how to build it, as an error.
TEST_F(KelvaneRunTest, AMissingAssetIsAnErrorNamingTheFileAndHowToBuildIt) {
    const std::filesystem::path assets = dir_ / "assets";
    std::filesystem::create_directories(assets);
    std::filesystem::create_directory_symlink(std::filesystem::path(KELVANE_BINARY_DIR) / "assets" / "fonts",
                                              assets / "fonts");
    const RunResult run = RunKelvane("--headless --frames 30 --lang en " + DataDir(),
                                     "KELVANE_ASSETS_DIR=" + assets.string());
    const std::vector<std::string> errors = LogLinesAt(run.output, "error");
    ASSERT_FALSE(errors.empty()) << run.output;
    bool namedStory = false;
    bool namedPicture = false;
    for (const std::string& line : errors) {
        namedStory = namedStory || line.find((assets / "story" / "en.json").string()) != std::string::npos;
        namedPicture = namedPicture || line.find((assets / "art").string() + "/") != std::string::npos;
        EXPECT_NE(line.find("cmake --build"), std::string::npos) << "no way to build it: " << line;
    }
    EXPECT_TRUE(namedStory) << run.output;
    EXPECT_TRUE(namedPicture) << run.output;
}

// A small hostile "PrintedLines" (one long text referenced by every line) in a game in
// progress: the save tool and the game refuse it quickly, at a memory cost far below what
// copying the text per line would take, and the game falls back to its empty page.
TEST_F(KelvaneRunTest, AHostileSharedTextSaveIsRefusedInBoundedMemory) {
    const std::filesystem::path data = dir_ / "hostile";
    const RunResult first = RunKelvane("--headless --lang en --autoplay 6 --data-dir " + data.string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::filesystem::path baselineData = dir_ / "baseline";
    std::filesystem::copy(data, baselineData, std::filesystem::copy_options::recursive);
    const std::vector<std::uint8_t> bomb = Kelvane::test::SharedTextBomb(20000, 100000);
    std::ofstream(data / "PrintedLines.sav", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));

    const ChildRun check = Spawn({SAVE_TOOL, "check", (data / "PrintedLines.sav").string()}, dir_ / "check.log", 60);
    ASSERT_TRUE(check.finished) << check.output;
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find("out of proportion to the file"), std::string::npos) << check.output;
    EXPECT_LT(check.maxRssKb, 100 * 1024) << "kelvane-save check peaked at " << check.maxRssKb << " KB";

    const auto resume = [&](const std::filesystem::path& folder, const char* log) {
        return Spawn({KELVANE, "--headless", "--autoplay", "2", "--data-dir", folder.string()}, dir_ / log, 60);
    };
    const ChildRun baseline = resume(baselineData, "baseline.log");
    const ChildRun game = resume(data, "game.log");
    ASSERT_TRUE(baseline.finished && game.finished) << game.output;
    EXPECT_EQ(game.exitCode, 0) << game.output;
    EXPECT_NE(game.output.find("PrintedLines.sav: offset 0x"), std::string::npos) << game.output;
    EXPECT_NE(game.output.find("RenderedContent with PrintedLines is null"), std::string::npos) << game.output;
    // Against the same game resumed from its own save, so the sanitizers' overhead cancels.
    EXPECT_LT(game.maxRssKb - baseline.maxRssKb, 100 * 1024)
        << "the game peaked at " << game.maxRssKb << " KB, " << baseline.maxRssKb << " KB with a sound save";
}

// A quit request from outside (SIGTERM, as a desktop session or a service manager sends
// it) ends a run that would otherwise go on for ever, also while the game is still
// loading its saves, and the game in progress is saved on the way out.
TEST_F(KelvaneRunTest, SigtermWhileLoadingEndsTheRunAndKeepsTheGame) {
    const std::filesystem::path data = dir_ / "term";
    const RunResult first = RunKelvane("--headless --lang en --autoplay 6 --data-dir " + data.string());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<std::uint8_t> bomb = Kelvane::test::SharedTextBomb(20000, 100000);
    std::ofstream(data / "PrintedLines.sav", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
    for (int delayMs : {30, 300}) {
        const ChildRun run = Spawn({KELVANE, "--headless", "--data-dir", data.string()}, dir_ / "term.log", 30, [&](pid_t pid) {
            ::usleep(static_cast<useconds_t>(delayMs) * 1000);
            ::kill(pid, SIGTERM);
        });
        ASSERT_TRUE(run.finished) << "still running 30 s after SIGTERM (sent after " << delayMs << " ms)\n" << run.output;
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 128 + SIGTERM) << run.exitCode << "\n" << run.output;
        EXPECT_TRUE(std::filesystem::exists(data / "GamebookManager.sav"));
    }
}

}  // namespace
