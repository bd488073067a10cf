// Plays stories by the transcript protocol and compares with the reference runtime's
// transcripts: the shared conformance cases (read in place), our own feature cases in
// tests/ink/cases, whose expected transcripts inkjs writes at build time, and the game's
// compiled stories explored knot by knot, with inkjs run at test time.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Transcript.h"

namespace fs = std::filesystem;
using Kelvane::InkTest::CommandResult;
using Kelvane::InkTest::DiffJsonLines;
using Kelvane::InkTest::ReadText;
using Kelvane::InkTest::RunCommand;
using Kelvane::InkTest::ShellQuote;
using Kelvane::InkTool::TranscriptWriter;

namespace {

const fs::path CONFORMANCE_DIR = fs::path(KELVANE_SHARED_DIR) / "ink-conformance";
const fs::path CASES_SOURCE_DIR = fs::path(KELVANE_SOURCE_DIR) / "tests/ink/cases";
const fs::path CASES_BUILD_DIR = INK_CASES_DIR;
constexpr const char* ABSENT = "absent";

// Names of the files in `dir` ending in `ext`, sorted; {ABSENT} when there are none so
// that the suite still shows one test that explains the skip.
std::vector<std::string> CaseNames(const fs::path& dir, const std::string& ext) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ext) names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back(ABSENT);
    return names;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Our transcript of a story, with the runtime's error message (if any) for the report.
std::string OurTranscript(const std::string& storyJson, const fs::path& opsFile, std::string& errorMessage) {
    TranscriptWriter out;
    try {
        if (fs::exists(opsFile))
            Kelvane::InkTool::RunOps(storyJson, ReadText(opsFile.string()), opsFile.filename().string(), 200, out);
        else
            Kelvane::InkTool::RunTranscript(storyJson, 200, out);
    } catch (const std::exception& e) {
        errorMessage = std::string("story did not load: ") + e.what();
        return out.Lines();
    }
    errorMessage = out.errorMessage;
    return out.Lines();
}

void ExpectSameTranscript(const fs::path& story, const fs::path& expected, const fs::path& ops = {}) {
    std::string error;
    const std::string ours = OurTranscript(ReadText(story.string()), ops, error);
    const std::string diff = DiffJsonLines(ours, ReadText(expected.string()));
    EXPECT_EQ(diff, "") << story.filename().string() << "\n" << (error.empty() ? "" : "runtime error: " + error);
}

class ConformanceTest : public testing::TestWithParam<std::string> {};

TEST_P(ConformanceTest, MatchesReferenceTranscript) {
    if (GetParam() == ABSENT)
        GTEST_SKIP() << "no conformance cases in " << CONFORMANCE_DIR << " (the shared folder is absent)";
    ExpectSameTranscript(CONFORMANCE_DIR / "stories" / (GetParam() + ".json"),
                         CONFORMANCE_DIR / "expected" / (GetParam() + ".jsonl"));
}

INSTANTIATE_TEST_SUITE_P(Shared, ConformanceTest, testing::ValuesIn(CaseNames(CONFORMANCE_DIR / "stories", ".json")),
                         TestName);

class FeatureCaseTest : public testing::TestWithParam<std::string> {};

TEST_P(FeatureCaseTest, MatchesReferenceTranscript) {
    ASSERT_NE(GetParam(), ABSENT) << "no .ink cases in " << CASES_SOURCE_DIR;
    // The random-flow stories share one script (see CMakeLists.txt).
    const fs::path ops = GetParam().starts_with("generated_flow_") ? CASES_SOURCE_DIR.parent_path() / "generated_flow.ops"
                                                                   : CASES_SOURCE_DIR / (GetParam() + ".ops");
    ExpectSameTranscript(CASES_BUILD_DIR / (GetParam() + ".json"), CASES_BUILD_DIR / (GetParam() + ".expected.jsonl"),
                         ops);
}

// Our cases, and the stories tools/inkc/gen-*-story.js write at build time (see
// CMakeLists.txt).
std::vector<std::string> OwnCaseNames() {
    auto names = CaseNames(CASES_SOURCE_DIR, ".ink");
    names.push_back("generated_story");
    for (int seed = 1; seed <= INK_EXPRESSION_SEEDS; ++seed) names.push_back("generated_expr_" + std::to_string(seed));
    for (int seed = 1; seed <= INK_FLOW_SEEDS; ++seed) names.push_back("generated_flow_" + std::to_string(seed));
    return names;
}

INSTANTIATE_TEST_SUITE_P(Own, FeatureCaseTest, testing::ValuesIn(OwnCaseNames()), TestName);

// The game's stories, as built into the assets folder: every knot the game can jump to,
// played a few choices deep from a reset state, as inkjs plays it.
class GameStoryTest : public testing::TestWithParam<std::string> {};

TEST_P(GameStoryTest, ExploredLikeReference) {
    const fs::path dir = fs::path(KELVANE_ASSETS_DIR) / "story";
    if (GetParam() == ABSENT) GTEST_SKIP() << "no compiled game stories in " << dir << " (assets not built)";
    const fs::path story = dir / (GetParam() + ".json");
    constexpr int PICKS_PER_KNOT = 8;
    const CommandResult ref = RunCommand(ShellQuote(NODE_EXECUTABLE) + " " +
                                         ShellQuote(std::string(INK_TOOLS_DIR) + "/transcript.js") + " " +
                                         ShellQuote(story.string()) + " " + std::to_string(PICKS_PER_KNOT) + " --explore");
    ASSERT_EQ(ref.status, 0) << "the reference driver failed on " << story;
    TranscriptWriter ours;
    Kelvane::InkTool::RunExplore(ReadText(story.string()), PICKS_PER_KNOT, ours);
    EXPECT_EQ(DiffJsonLines(ours.Lines(), ref.out), "") << story;
}

INSTANTIATE_TEST_SUITE_P(Assets, GameStoryTest,
                         testing::ValuesIn(CaseNames(fs::path(KELVANE_ASSETS_DIR) / "story", ".json")), TestName);

}  // namespace
