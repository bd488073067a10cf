// End to end through the real executable: from a fresh data folder the autoplay goes
// through the loader, the menu, the intro and character creation to the story page, in
// each language; without --lang it starts at the language choice; and a second run on
// the same folder resumes the game where the first one stopped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/KelvaneRun.h"

namespace Kelvane::testing {
namespace {

using test_support::KELVANE;

// The autoplay's own record of a run, added to what the shared runner already returns; the tests
// read the path taken from these lines.
struct RunResult : test_support::RunResult {
    std::vector<std::string> transcript;  // one JSON line each
};

// Derives from the plain gtest class so that TEST_F can use it directly; the language suite adds
// its parameter separately.
class FrontendRunTest : public ::testing::Test {
public:
    void SetUp() override {
        // A skip here leaves `dir` empty, and TearDown still runs: remove_all on an empty path
        // removes nothing.
        if (!std::filesystem::exists(KELVANE)) GTEST_SKIP() << KELVANE << " is not built";
        std::random_device rd;
        // Two random numbers in the name keep test processes running at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() / ("kelvane-frontend-run-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The error_code form reports a failed removal without throwing, so a leftover folder does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static bool StoryBuilt(const std::string& lang) {
        return std::filesystem::exists(std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (lang + ".json"));
    }
    // Each call runs the program on the same `dir`, so a second call in one test sees the data the
    // first one saved.
    RunResult Play(const std::string& args) {
        const std::filesystem::path transcript = dir / "transcript.jsonl";
        RunResult run;
        // Assigning through the base reference fills only the inherited part; the transcript is
        // read from its file below. If that file was not written, the transcript stays empty.
        static_cast<test_support::RunResult&>(run) =
            test_support::RunKelvane("--headless --size 180x320 --data-dir " + dir.string() + " --transcript " +
                                         transcript.string() + " " + args,
                                     "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
        std::ifstream in(transcript);
        for (std::string line; std::getline(in, line);) run.transcript.push_back(line);
        return run;
    }
    static std::vector<std::string> Scenes(const RunResult& run) {
        std::vector<std::string> scenes;
        // The prefix is 11 characters and the closing quote and brace are 2, hence 13 off the
        // length: {"scene": "Language"} has 21 characters, and substr(11, 8) gives Language.
        for (const std::string& line : run.transcript)
            if (line.starts_with("{\"scene\": \"")) scenes.push_back(line.substr(11, line.size() - 13));
        return scenes;
    }
    // Index of the first transcript line at or after `from` that starts with `prefix`.
    static std::size_t Find(const RunResult& run, const std::string& prefix, std::size_t from = 0) {
        for (std::size_t i = from; i < run.transcript.size(); ++i)
            if (run.transcript[i].starts_with(prefix)) return i;
        // Not found is the transcript's size, so it sorts after every real index, and a search
        // started from it gives the size again.
        return run.transcript.size();
    }
    std::string StoredPreferences() const {
        std::ifstream in(dir / "preferences.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path dir;
};

class LanguageRunTest : public FrontendRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LanguageRunTest, FreshFolderReachesTheStoryPageThroughTheIntro) {
    const std::string lang = GetParam();
    if (!StoryBuilt(lang)) GTEST_SKIP() << "the " << lang << " story is not built";
    // The intro's three choices count towards the five.
    const RunResult run = Play("--lang " + lang + " --autoplay 5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Scenes(run), (std::vector<std::string>{"Mobile Loader", "Mobile Menu", "Mobile Intro", "Mobile Main"}));
    const std::size_t intro = Find(run, "{\"scene\": \"Mobile Intro\"}");
    const std::size_t creation = Find(run, "{\"command\": \"CREATE_CHARACTER\"}", intro);
    const std::size_t main = Find(run, "{\"scene\": \"Mobile Main\"}", intro);
    // With the intro found, `main` is at least one past it, so `main - 1` below is a valid index.
    ASSERT_LT(intro, run.transcript.size());
    EXPECT_LT(Find(run, "{\"choices\": ", intro), creation) << "the intro's choices are taken";
    // Strict, so it also fails when both lines are missing, as both indexes are then the
    // transcript's size.
    EXPECT_LT(creation, main);
    EXPECT_EQ(run.transcript[main - 1], "{\"buttons\": [\"ui_creater_character\"], \"press\": \"ui_creater_character\"}");
    // The story page plays character creation in the chosen language.
    const std::size_t firstLine = Find(run, "{\"line\": ", main);
    ASSERT_LT(firstLine, run.transcript.size());
    // In UTF-8 the Russian and Bulgarian letters start with byte D0 or D1: U+0416 is D0 96, U+0440
    // is D1 80.
    const bool cyrillic = run.transcript[firstLine].find("\xD0") != std::string::npos ||
                          run.transcript[firstLine].find("\xD1") != std::string::npos;
    EXPECT_EQ(cyrillic, lang != "en") << run.transcript[firstLine];
    EXPECT_LT(Find(run, "{\"choices\": ", main), run.transcript.size());
    // The quotes make it match a whole JSON string, not two letters inside a longer word.
    EXPECT_NE(StoredPreferences().find("\"" + lang + "\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageRunTest, ::testing::Values("en", "bg", "ru"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FrontendRunTest, WithoutALanguageTheRunStartsAtTheLanguageChoice) {
    if (!StoryBuilt("en")) GTEST_SKIP() << "the en story is not built";
    const RunResult run = Play("--autoplay 4");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> scenes = Scenes(run);
    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front(), "Language");
    EXPECT_EQ(scenes.back(), "Mobile Main");
    EXPECT_NE(StoredPreferences().find("\"en\""), std::string::npos);
}

TEST_F(FrontendRunTest, SecondRunResumesWhereTheFirstStopped) {
    if (!StoryBuilt("en")) GTEST_SKIP() << "the en story is not built";
    const RunResult first = Play("--lang en --autoplay 6");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::string lastLine;
    // Overwritten on each match, so it ends as the last line printed before the run stopped.
    for (const std::string& line : first.transcript)
        if (line.starts_with("{\"line\": ")) lastLine = line;
    ASSERT_FALSE(lastLine.empty());

    // No --lang here: the language has to come from the folder, or the scenes would begin with the
    // language choice.
    const RunResult second = Play("--autoplay 1");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Scenes(second), (std::vector<std::string>{"Mobile Loader", "Mobile Menu", "Mobile Main"}))
        << "a game in progress is resumed, not started again";
    const std::size_t main = Find(second, "{\"scene\": \"Mobile Main\"}");
    EXPECT_TRUE(second.transcript[main - 1].ends_with("\"press\": \"ui_resume_game\"}")) << second.transcript[main - 1];
    // The page comes back with the printed lines of the first run, then goes on.
    const std::size_t firstChoice = Find(second, "{\"choices\": ", main);
    bool found = false;
    // Only lines before the first choice count, as those after it could be new progress. The whole
    // JSON line must match.
    for (std::size_t i = main; i < firstChoice && i < second.transcript.size(); ++i) found = found || second.transcript[i] == lastLine;
    EXPECT_TRUE(found) << "the last line of the first run, " << lastLine << ", is not on the resumed page";
}

}  // namespace
}  // namespace Kelvane::testing
