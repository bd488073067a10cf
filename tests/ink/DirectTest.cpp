// Behaviour checked against ink's original runtime where the reference runtime departs from
// it, so these stories stay out of the differential tests: inkjs floors integer division
// and INT() of negatives, and its loader rejects some valid float literals such as 0.05.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Transcript.h"

namespace fs = std::filesystem;
using namespace Kelvane::InkTest;

namespace {

struct DirectCase {
    const char* story;  // tests/ink/direct/NAME.ink, compiled at build time
    const char* transcript;
};

const DirectCase DIRECT_CASES[] = {
    {"int_division",
     R"({"text":"-3 -3 -1 -4\n","tags":[]}
{"text":"-3 0 -4 -2.8\n","tags":[]}
{"end":true}
)"},
    {"float_literals",
     R"({"text":"0.05 0.1 0.5 0.001\n","tags":[]}
{"text":"true true\n","tags":[]}
{"end":true}
)"},
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.story; }

class DirectTest : public testing::TestWithParam<DirectCase> {};

TEST_P(DirectTest, FollowsOriginalRuntime) {
    const fs::path story = fs::path(INK_CASES_DIR) / "direct" / (std::string(GetParam().story) + ".json");
    Kelvane::InkTool::TranscriptWriter out;
    ASSERT_NO_THROW(Kelvane::InkTool::RunTranscript(ReadText(story.string()), 200, out)) << story;
    EXPECT_EQ(DiffJsonLines(out.Lines(), GetParam().transcript), "") << "runtime error: " << out.errorMessage;
}

INSTANTIATE_TEST_SUITE_P(Departures, DirectTest, testing::ValuesIn(DIRECT_CASES),
                         [](const testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.story); });

}  // namespace
