// An author's ink sources: the compiler's log read into problems, the INCLUDE tree, where
// the compiler is, and the watch that rebuilds on a save and stays still otherwise.
#include "game/shell/StoryWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "game/shell/InkSources.h"

namespace fs = std::filesystem;

namespace Kelvane {

// GoogleTest finds this through the argument's namespace, so it has to stand in Kelvane itself and
// not in the unnamed namespace below, where the lookup for an InkProblem would not see it.
void PrintTo(const InkProblem& p, std::ostream* os) { *os << (p.warning ? "warning " : "error ") << p.Describe(); }

namespace {

struct LogRow {
    const char* name;
    const char* log;
    std::vector<InkProblem> problems;
};


// The rows also cover quotes inside a message, a CRLF line end, a file name with a space, and the
// closing "ink compile failed" line, which is not a problem of its own.
const LogRow LOG_ROWS[] = {
    {"ErrorWithPlace", "ERROR: 'part.ink' line 2: Expected end of line but saw '{bad'\nink compile failed: main.ink\n",
     {{"part.ink", 2, "Expected end of line but saw '{bad'", false}}},
    {"WarningAndError",
     "WARNING: 'main.ink' line 14: Apparent loose end\r\nERROR: 'sub/a b.ink' line 7: Divert target not found: '-> road'\n",
     {{"main.ink", 14, "Apparent loose end", true}, {"sub/a b.ink", 7, "Divert target not found: '-> road'", false}}},
    {"NoPlace", "ERROR: Failed to open file 'gone.ink'\n", {{"", 0, "Failed to open file 'gone.ink'", false}}},
    {"NothingToReport", "ink compile failed: main.ink\n", {}},
};

void PrintTo(const LogRow& row, std::ostream* os) { *os << row.name; }

class InkLogTest : public testing::TestWithParam<LogRow> {};

TEST_P(InkLogTest, ReadsEveryProblem) { EXPECT_EQ(ParseInkLog(GetParam().log), GetParam().problems); }

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Logs, InkLogTest, testing::ValuesIn(LOG_ROWS),
                         [](const testing::TestParamInfo<LogRow>& info) { return std::string(info.param.name); });

class InkFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir = fs::temp_directory_path() / ("kelvane-watch-" + std::to_string(random()));
        // Write opens files but creates no folders, so the subfolder has to exist before a test
        // writes into it.
        fs::create_directories(dir / "parts");
    }
    void TearDown() override {
        // With an error code the removal does not throw on a file system error, so a failed
        // cleanup cannot end the test with an exception.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // a watch stepped next sees the whole text.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::trunc) << text; }

    fs::path dir;
};

TEST_F(InkFolderTest, SourceFilesFollowNestedIncludesOnce) {
    // The second include is indented and followed by a comment and still counts. The one inside
    // the block comment does not, which is why hidden.ink is absent from the expected list.
    Write("main.ink", "INCLUDE parts/a.ink\n  INCLUDE parts/b.ink // the road\n/* INCLUDE hidden.ink\n*/\n-> a\n");
    Write("parts/a.ink", "INCLUDE parts/b.ink\nINCLUDE parts/later.ink\n=== a ===\nA.\n-> END\n");
    Write("parts/b.ink", "INCLUDE parts/a.ink\n");  // a loop of includes ends
    const std::vector<fs::path> files = InkSourceFiles(dir / "main.ink");
    // Each file appears once, although b.ink is included twice and leads back to a.ink.
    const std::vector<fs::path> expected{dir / "main.ink", dir / "parts/a.ink", dir / "parts/b.ink",
                                         dir / "parts/later.ink"};
    EXPECT_EQ(files, expected) << "names are taken from the main file's folder; a missing include is watched too";
}

TEST_F(InkFolderTest, CompilerLookupSaysWhatIsMissing) {
    // The value is copied into a string at once, because the pointer from getenv may no longer be
    // good after setenv changes the variable.
    const char* oldPath = std::getenv("PATH");
    const std::string path = oldPath ? oldPath : "";
    // A source tree without the npm packages installed.
    fs::create_directories(dir / "tools" / "inkc");
    Write("tools/inkc/compile.sh", "#!/bin/sh\n");
    try {
        FindInkCompiler({dir / "build" / "bin"});
        ADD_FAILURE() << "found a compiler that is not installed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("run scripts/bootstrap"), std::string::npos) << e.what();
    }
    // The real tree, but no node on PATH.
    setenv("PATH", dir.c_str(), 1);
    try {
        FindInkCompiler({WATCH_SOURCE_DIR});
        ADD_FAILURE() << "found a compiler without node";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("node was not found on PATH"), std::string::npos) << e.what();
    }
    // The environment belongs to the whole process, so PATH goes back before anything else runs.
    // The lookup after it needs node and the npm packages on the machine running the test.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(FindInkCompiler({WATCH_SOURCE_DIR}).filename(), "compile.sh");
}

TEST_F(InkFolderTest, BuildsOnASaveAndNeverWhileIdle) {
    Write("main.ink", "INCLUDE part.ink\n-> start\n");
    Write("part.ink", "=== start ===\nFirst.\n-> END\n");
    StoryWatchDef def;
    def.source = dir / "main.ink";
    def.compiler = FindInkCompiler({WATCH_SOURCE_DIR});
    def.outputDir = dir / "build";
    StoryWatch watch(def);
    ASSERT_TRUE(watch.CompileNow().ok);

    // 600 steps are 10 s of the watch's time, handed in as deltas, so the loop need not wait that
    // long.
    for (int frame = 0; frame < 600; ++frame) {
        ASSERT_FALSE(watch.Step(1.0 / 60)) << "frame " << frame;
        ASSERT_FALSE(watch.Compiling()) << "nothing changed, nothing is built (frame " << frame << ")";
    }

    // The included file is saved, not the main one, so a build here also shows that the watch
    // follows includes.
    Write("part.ink", "=== start ===\nSecond.\n-> END\n");
    std::optional<StoryBuild> build;
    // The limit is in real time because the compiler is a process of its own; the short sleep in
    // the loop leaves it room to run.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!build && std::chrono::steady_clock::now() < limit) {
        build = watch.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(build) << "no build after the save";
    EXPECT_TRUE(build->ok) << build->log;
    EXPECT_NE(build->json.find("Second."), std::string::npos);
}

TEST_F(InkFolderTest, ACompilerThatCannotStartIsAFailedBuild) {
    Write("main.ink", "Hello.\n");
    StoryWatchDef def;
    def.source = dir / "main.ink";
    def.compiler = dir / "no-such-compiler";
    def.outputDir = dir / "build";
    StoryWatch watch(def);
    // Written after the watch was created, so it is a change for the watch to notice and build.
    Write("main.ink", "Hello again.\n");
    std::optional<StoryBuild> build;
    // At most 120 steps, 2 s of the watch's time. The failed start has to come back as a build
    // with a summary, not as an exception out of Step.
    for (int frame = 0; frame < 120 && !build; ++frame) build = watch.Step(1.0 / 60);
    ASSERT_TRUE(build);
    EXPECT_FALSE(build->ok);
    EXPECT_NE(build->Summary().find("could not be started"), std::string::npos) << build->Summary();
}

TEST_F(InkFolderTest, AHungCompilerIsStoppedAndTheBuildFails) {
    Write("main.ink", "Hello.\n");
    // Like the real wrapper, the script runs the compiler as a child of its own.
    Write("hang.sh", "#!/bin/sh\nsleep 300 &\necho $! > \"$(dirname \"$0\")/child.pid\"\nwait\n");
    // A file written through a stream is not executable, and the script has to be run as a
    // program.
    fs::permissions(dir / "hang.sh", fs::perms::owner_all);
    StoryWatchDef def;
    def.source = dir / "main.ink";
    def.compiler = dir / "hang.sh";
    def.outputDir = dir / "build";
    def.compileTimeoutSeconds = 5;
    StoryWatch watch(def);
    Write("main.ink", "Hello again.\n");
    std::optional<StoryBuild> build;
    // 40 steps of 0.5 s make 20 s of the watch's time, well past the 5 s limit set above, while
    // little real time goes by.
    for (int frame = 0; frame < 40 && !build; ++frame) {
        build = watch.Step(0.5);
        // Once started, the script gets the real time to start its child.
        for (int tries = 0; watch.Compiling() && !fs::exists(dir / "child.pid") && tries < 500; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(build) << "the hung build never ended";
    EXPECT_FALSE(build->ok);
    EXPECT_NE(build->Summary().find("did not finish in 5 s"), std::string::npos) << build->Summary();
    EXPECT_FALSE(watch.Compiling());
    // Its child went with it: dead (a zombie until reaped) or gone, never still asleep.
    std::ifstream pidFile(dir / "child.pid");
    int child = 0;
    // The script wrote the number of its background sleep here; without it there would be no
    // process to look up.
    ASSERT_TRUE(pidFile >> child);
    char state = 'Z';
    for (int tries = 0; tries < 200; ++tries) {
        // On Linux this file begins with the process id, the command name in parentheses and a
        // state letter. Reading the name as one word works because "(sleep)" has no space in it.
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string pid, name;
        if (!(stat >> pid >> name >> state) || state == 'Z') break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(state, 'Z') << "the compiler's child " << child << " is still running";
}

}  // namespace
}  // namespace Kelvane
