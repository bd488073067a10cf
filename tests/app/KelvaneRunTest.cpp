// Runs the built kelvane executable the way scripts and CI do.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/Image.h"
#include "engine/gfx/SdlSession.h"

namespace {

const std::string KELVANE = std::string(KELVANE_BINARY_DIR) + "/bin/kelvane";

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

RunResult RunKelvane(const std::string& args, const std::string& env = "") {
    const std::string command = env + " " + KELVANE + " " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        result.output += buffer.data();
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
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
    std::string DataDir() const { return "--data-dir " + (dir_ / "data").string(); }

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
    const Row rows[] = {
        {"--help", "", 0, "--screenshot FILE"},
        {"--headless --bogus", "", 2, "unknown option '--bogus'"},
        {"--frames abc", "", 2, "'abc' is not a whole number"},
        {"--headless --frames 1 --scene Nowhere", "", 2, "unknown scene \"Nowhere\" (known scenes: "},
        {"--headless --frames 1", "KELVANE_ASSETS_DIR=/nonexistent/assets", 1, "/nonexistent/assets/fonts"},
        {"--headless --frames 1 --screenshot /nonexistent/dir/out.png", "", 1,
         "IMG_SavePNG /nonexistent/dir/out.png failed"},
    };
    for (const Row& row : rows) {
        const RunResult run = RunKelvane(row.args + " " + DataDir(), row.env);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.args << "\n" << run.output;
        EXPECT_NE(run.output.find(row.output), std::string::npos) << row.args << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(Shot()));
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
    const RunResult first = RunKelvane("--headless --lang en --autoplay 3 --data-dir " + played.string());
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
        const RunResult run = RunKelvane("--headless --autoplay 2 --transcript " + transcript.string() +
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

}  // namespace
