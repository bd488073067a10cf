// States cross between our runtime and the reference runtime (inkjs, through
// tools/inkc/state.js): a state saved by one mid-story, loaded by the other, must give the
// same rest of the transcript as the saver playing on by itself. Save points fall where
// choices are offered, in the middle of the text, inside tunnels and threads.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "Transcript.h"

namespace fs = std::filesystem;
using namespace Kelvane::InkTest;
using Kelvane::InkTool::TranscriptWriter;

namespace {

const fs::path CASES_BUILD_DIR = INK_CASES_DIR;

struct SavePoint {
    const char* story;  // a compiled case of tests/ink/cases
    int picks;          // save right after this many choices...
    int lines;          // ...and this many more lines; -1: where the next choices are offered
    const char* what;
};

// Stories chosen for state they carry: call stack (tunnels, threads, functions), weave
// and choice state, visit and turn counts, sequences, list and string variables.
const SavePoint SAVE_POINTS[] = {
    {"api_state", 0, -1, "choices offered, a thread's choice among them"},
    {"api_state", 1, 1, "mid-text after a thread's choice"},
    {"api_state", 3, 0, "inside a tunnel, before its text"},
    {"api_state", 3, -1, "choices offered inside a tunnel"},
    {"api_state", 4, 3, "after returning from a tunnel"},
    {"threads", 1, -1, "three threads offering choices"},
    {"tunnels", 0, 3, "nested tunnels, mid-text"},
    {"tunnels", 0, -1, "choices inside a tunnel"},
    {"choices", 2, -1, "nested weave choices offered"},
    {"choices", 3, 2, "sticky choices used, mid-text"},
    {"counts", 3, -1, "visit and turn counts"},
    {"sequences", 0, 5, "sequences half-way"},
    {"lists", 0, 4, "list variables changed"},
    {"functions", 0, 3, "after reference parameters changed a global"},
    {"variables", 0, 2, "strings, floats and bools changed"},
    {"tags", 0, -1, "choices with tags"},
    {"weaves", 2, -1, "a loop through a labelled gather"},
    {"weaves", 6, -1, "a weave three levels deep"},
    {"strings", 0, -1, "non-ASCII strings and choices"},
    {"lists_edge", 0, 5, "emptied list variables"},
    {"generated_story", 7, -1, "a thread with a divert parameter among the choices"},
    {"generated_story", 12, 2, "after a tunnel with a reference parameter"},
};

void PrintTo(const SavePoint& p, std::ostream* os) {
    *os << p.story << " after " << p.picks << " picks + " << p.lines << " lines (" << p.what << ")";
}

std::string PointName(const testing::TestParamInfo<SavePoint>& info) {
    std::string lines = "choices";
    if (info.param.lines >= 0) lines = std::string("l").append(std::to_string(info.param.lines));
    return std::string(info.param.story) + "_p" + std::to_string(info.param.picks) + "_" + lines;
}

std::string Node() {
    return ShellQuote(NODE_EXECUTABLE) + " " + ShellQuote(std::string(INK_TOOLS_DIR) + "/state.js");
}

class StateDiffTest : public testing::TestWithParam<SavePoint> {
protected:
    void SetUp() override {
        story_ = (CASES_BUILD_DIR / (std::string(GetParam().story) + ".json")).string();
        storyJson_ = ReadText(story_);
        dir_ = ScratchDir(PointName({GetParam(), 0}));
    }
    // The states stay behind for a look when a test fails.
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    std::string story_, storyJson_, dir_;
};

TEST_P(StateDiffTest, OurStateContinuesInReference) {
    const SavePoint& p = GetParam();
    ink::Story ours(storyJson_);
    int picks = 0;
    ASSERT_TRUE(Kelvane::InkTool::PlayTo(ours, picks, p.picks, p.lines)) << "save point not reached: " << p.what;
    const std::string stateFile = dir_ + "/ours.json";
    WriteText(stateFile, ours.StateToJson());

    TranscriptWriter oursOut;
    Kelvane::InkTool::PlayByPickRule(ours, &oursOut, picks);
    const CommandResult ref = RunCommand(Node() + " continue " + ShellQuote(story_) + " " + ShellQuote(stateFile) +
                                         " " + std::to_string(p.picks));
    ASSERT_NE(ref.status, -1) << "could not run node";
    EXPECT_EQ(DiffJsonLines(oursOut.Lines(), ref.out), "")
        << p.what << "; reference exit " << ref.status << "; state kept in " << stateFile;
}

TEST_P(StateDiffTest, ReferenceStateContinuesInOurs) {
    const SavePoint& p = GetParam();
    const std::string stateFile = dir_ + "/reference.json";
    const CommandResult ref = RunCommand(Node() + " save " + ShellQuote(story_) + " " + std::to_string(p.picks) + " " +
                                         std::to_string(p.lines) + " " + ShellQuote(stateFile));
    ASSERT_EQ(ref.status, 0) << "the reference did not reach the save point: " << p.what;

    ink::Story ours(storyJson_);
    ASSERT_NO_THROW(ours.LoadStateJson(ReadText(stateFile))) << p.what;
    TranscriptWriter oursOut;
    int picks = p.picks;
    Kelvane::InkTool::PlayByPickRule(ours, &oursOut, picks);
    EXPECT_EQ(DiffJsonLines(oursOut.Lines(), ref.out), "")
        << p.what << "; state kept in " << stateFile << "\nour error: " << oursOut.errorMessage;
}

INSTANTIATE_TEST_SUITE_P(SavePoints, StateDiffTest, testing::ValuesIn(SAVE_POINTS), PointName);

}  // namespace
