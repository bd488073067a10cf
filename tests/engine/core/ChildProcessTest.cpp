// Another program run beside the frame loop: its exit status, its output in a file, and a
// clear error when it cannot be started.
#include "engine/core/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Errors.h"

namespace engine {
namespace {

struct ProcessRow {
    const char* name;
    const char* script;  // for /bin/sh -c
    int exitCode;
    const char* output;
};

// Both output streams go to the same file, in the order written. A child killed by a signal
// reports 128 plus the signal number, as shells do, so signal 9 gives 137. The cat row would hang
// if the child were left waiting for input.
const ProcessRow PROCESS_ROWS[] = {
    {"Succeeds", "echo built", 0, "built\n"},
    {"FailsWithBothStreams", "echo out; echo err >&2; exit 3", 3, "out\nerr\n"},
    {"KilledBySignal", "kill -9 $$", 128 + 9, ""},
    {"ReadsNoInput", "cat; echo done", 0, "done\n"},
};

void PrintTo(const ProcessRow& row, std::ostream* os) { *os << row.name; }

class ChildProcessTest : public testing::TestWithParam<ProcessRow> {
protected:
    void SetUp() override {
        // A random name keeps tests that run at the same time from sharing an output file.
        std::random_device random;
        output = std::filesystem::temp_directory_path() / ("kelvane-child-" + std::to_string(random()) + ".log");
    }
    void TearDown() override { std::filesystem::remove(output); }
    std::filesystem::path output;
};

TEST_P(ChildProcessTest, ReportsItsEndWithoutBlocking) {
    ChildProcess child({{"/bin/sh", "-c", GetParam().script}, output});
    std::optional<int> code;
    // Poll returns nothing while the child runs. The bound allows at least ten seconds of waiting,
    // so a child that hangs fails the test instead of blocking it.
    for (int polls = 0; polls < 10000 && !code; ++polls) {
        code = child.Poll();
        if (!code) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stops the test here, because the next line reads the value.
    ASSERT_TRUE(code) << "the child did not end";
    EXPECT_EQ(*code, GetParam().exitCode);
    EXPECT_EQ(child.Poll(), code) << "the status stays once known";
    // Read only after the child has ended, when its output is complete.
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChildProcessTest, testing::ValuesIn(PROCESS_ROWS),
                         [](const testing::TestParamInfo<ProcessRow>& info) { return std::string(info.param.name); });

TEST(ChildProcessStart, AMissingProgramThrowsNamingIt) {
    try {
        ChildProcess child({{"/nonexistent/inkc"}, std::filesystem::temp_directory_path() / "kelvane-child-missing.log"});
        ADD_FAILURE() << "started a program that does not exist";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/inkc"), std::string::npos) << e.what();
    }
    // The output file may have been created before the start failed; removing one that is absent
    // does no harm.
    std::filesystem::remove(std::filesystem::temp_directory_path() / "kelvane-child-missing.log");
}

}  // namespace
}  // namespace engine
