// kelvane --autoplay run as a bug reporter would: the transcript, the last frame, and a
// second run on the same data folder that shows the same page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/KelvaneRun.h"
#include "common/TempFolder.h"

namespace {

using test_support::KELVANE;
using test_support::ReadTranscript;
using test_support::RunResult;
using test_support::RunKelvane;

class KelvaneAutoplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(KELVANE)) GTEST_SKIP() << KELVANE << " is not built";
        dir = std::filesystem::path(::testing::TempDir()) / ("kelvane_autoplay_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The test story begins where a new game's page does, whatever scenes come before.
    std::string Common() const {
        return "--headless --scene \"Mobile Main\" --lang en --story " MAIN_TEST_STORIES "/page.json --data-dir " +
               (dir / "data").string();
    }
    std::filesystem::path dir;
};

TEST_F(KelvaneAutoplayRunTest, PlaysWritesTheTranscriptAndTheNextRunShowsTheSamePage) {
    const auto first = dir / "first.jsonl";
    const auto shot = dir / "last.png";
    RunResult run = RunKelvane(Common() + " --autoplay 1 --transcript " + first.string() + " --screenshot " + shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    const auto lines = ReadTranscript(first);
    ASSERT_FALSE(lines.empty());
    int picks = 0;
    std::vector<std::string> lastPage;  // lines after the last pick
    for (const auto& doc : lines) {
        if (doc.HasMember("pick")) {
            ++picks;
            lastPage.clear();
        }
        if (doc.HasMember("line")) lastPage.emplace_back(doc["line"].GetString());
    }
    EXPECT_EQ(picks, 1);
    ASSERT_TRUE(lines.back().HasMember("stop"));
    EXPECT_STREQ(lines.back()["stop"].GetString(), "choices");
    ASSERT_FALSE(lastPage.empty());

    const auto second = dir / "second.jsonl";
    run = RunKelvane(Common() + " --autoplay 0 --transcript " + second.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> shown;
    for (const auto& doc : ReadTranscript(second))
        if (doc.HasMember("line")) shown.emplace_back(doc["line"].GetString());
    EXPECT_EQ(lastPage, std::vector<std::string>{"A new page begins."});
    EXPECT_EQ(shown, lastPage);
}

TEST_F(KelvaneAutoplayRunTest, BadValuesAreUsageErrors) {
    struct Row {
        const char* args;
        const char* message;
    };
    for (const Row row : {Row{"--lang de", "'de' is not one of en, bg, ru"}, Row{"--autoplay -1", "out of range"},
                          Row{"--transcript=", "needs a file name"}}) {
        const RunResult run = RunKelvane(row.args);
        EXPECT_EQ(run.exitCode, 2) << row.args << "\n" << run.output;
        EXPECT_NE(run.output.find(row.message), std::string::npos) << row.args << "\n" << run.output;
    }
}

TEST_F(KelvaneAutoplayRunTest, AnUnwritableTranscriptFailsNamingTheFile) {
    const std::string unwritable = test_support::UnwritablePath(dir, "t.jsonl").string();
    const RunResult run = RunKelvane(Common() + " --autoplay 1 --transcript " + unwritable);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(unwritable), std::string::npos) << run.output;
}

std::string LastLine(const std::filesystem::path& transcript) {
    std::ifstream in(transcript);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

// A resumed page that offers a single choice reveals it before the scene has shown the
// page; the second run must wait for the page and take it, not call it locked.
TEST_F(KelvaneAutoplayRunTest, ASecondRunTakesTheSingleChoiceOfTheResumedPage) {
    const std::string common = "--headless --scene \"Mobile Main\" --lang en --story " MAIN_TEST_STORIES
                               "/single.json --data-dir " + (dir / "data").string();
    const auto first = dir / "first.jsonl", second = dir / "second.jsonl";
    RunResult run = RunKelvane(common + " --autoplay 1 --transcript " + first.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(LastLine(first), "{\"stop\": \"choices\"}");
    run = RunKelvane(common + " --autoplay 1 --transcript " + second.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(second);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "{\"choices\": [\"Onward\"], \"pick\": 0}"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "{\"line\": \"The third page.\", \"kind\": \"ordinary\"}"),
              lines.end());
    EXPECT_EQ(lines.back(), "{\"stop\": \"choices\"}");
}

// Every run ends by itself with its stop row: an intro that loops spends the choices
// like the story page does, and a run cut short by --frames says so.
TEST_F(KelvaneAutoplayRunTest, EveryRunEndsByItselfWithAStopRow) {
    struct Row {
        std::string args;
        std::string stop;
        int picks;  // choices lines with a pick, or -1 for any number
    };
    const std::string data = " --data-dir " + (dir / "data").string();
    const Row rows[] = {
        {"--headless --lang en --story " MAIN_TEST_STORIES "/intro_loop.json --autoplay 4", "choices", 4},
        {"--headless --scene \"Mobile Main\" --lang en --story " MAIN_TEST_STORIES "/page.json --autoplay 50 --frames 20",
         "frames", 0},
    };
    int index = 0;
    for (const Row& row : rows) {
        const auto transcript = dir / ("run" + std::to_string(index++) + ".jsonl");
        std::filesystem::remove_all(dir / "data");
        const RunResult run = RunKelvane(row.args + data + " --transcript " + transcript.string());
        EXPECT_EQ(run.exitCode, 0) << row.args << "\n" << run.output;
        EXPECT_EQ(LastLine(transcript), "{\"stop\": \"" + row.stop + "\"}") << row.args;
        int picks = 0;
        for (const auto& doc : ReadTranscript(transcript)) picks += doc.HasMember("pick") ? 1 : 0;
        if (row.picks >= 0) {
            EXPECT_EQ(picks, row.picks) << row.args;
        }
    }
}

}  // namespace
