// The kelvane-lint-story program as a script calls it: its exit status must tell a clean
// report from one that was lost, and a wrong path must be named for what it is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LintFixtures.h"
#include "common/KelvaneRun.h"
#include "common/TempFolder.h"

namespace {

const std::string LINT = std::string(KELVANE_BINARY_DIR) + "/bin/kelvane-lint-story";

// The compiled fixture `name` as a command-line argument.
std::string FixtureArg(const std::string& name) { return lint_test::FixturePath(name).string(); }

// stdout goes to `out`, stderr is what the result holds.
test_support::RunResult Lint(const std::string& args, const std::string& out = "/dev/null") {
    // The order of the redirections matters: stderr first takes over the stream the caller reads,
    // then stdout alone moves to the file. The other way round both would go to the file and the
    // result would hold no messages.
    return test_support::RunShell(LINT + " " + args + " 2>&1 >" + out);
}

struct OutputRow {
    const char* name;
    std::string args;
};

class LintOutputTest : public ::testing::TestWithParam<OutputRow> {};

TEST_P(LintOutputTest, ACleanReportThatCannotBeWrittenFails) {
    const OutputRow& row = GetParam();
    // Linux's /dev/full accepts being opened but fails writes with "No space left on device",
    // which stands in for a full disk.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    // The same arguments must first succeed with a working output, so that the failure below can
    // be put down to the lost report.
    const test_support::RunResult written = Lint(row.args);
    ASSERT_EQ(written.exitCode, 0) << written.output;

    const test_support::RunResult lost = Lint(row.args, "/dev/full");
    EXPECT_EQ(lost.exitCode, 1) << lost.output;
    EXPECT_NE(lost.output.find("cannot write the report to standard output: No space left on device"), std::string::npos)
        << lost.output;
}

INSTANTIATE_TEST_SUITE_P(Modes, LintOutputTest,
                         ::testing::Values(OutputRow{"lint", FixtureArg("valid") + " --runs 20"},
                                           OutputRow{"compare", "--compare " + FixtureArg("valid") + " " + FixtureArg("valid")},
                                           OutputRow{"help", "--help"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LintProgramTest, AFolderGivenAsTheStoryIsCalledAFolder) {
    const std::filesystem::path dir = test_support::MakeTempFolder("kelvane-lint");
    // The folder is given in three places: as the story, as the second story of a comparison, and
    // to the impact report.
    for (const std::string& args : {dir.string(), "--compare " + FixtureArg("valid") + " " + dir.string(),
                                    "--impact " + dir.string()}) {
        const test_support::RunResult run = Lint(args);
        EXPECT_EQ(run.exitCode, 1) << args << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot read " + dir.string() + ": it is a directory"), std::string::npos)
            << args << "\n" << run.output;
        // The reason must be the folder itself, not a complaint about its contents.
        EXPECT_EQ(run.output.find("not a compiled ink story"), std::string::npos) << args << "\n" << run.output;
    }
    // The checks above are non-fatal, so a failed one still reaches this removal.
    std::filesystem::remove_all(dir);
}

TEST(LintProgramTest, AMissingStoryIsNamedWithTheReason) {
    // FixtureArg only builds the path and reads nothing, so a fixture that does not exist can be
    // named.
    const std::string missing = FixtureArg("no_such_story");
    const test_support::RunResult run = Lint(missing);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot read " + missing + ": No such file or directory"), std::string::npos) << run.output;
}

}  // namespace
