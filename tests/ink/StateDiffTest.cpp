// States cross between our runtime and the reference runtime (inkjs, through
// tools/inkc/state.js): a state saved by one mid-story, loaded by the other, must give the
// same rest of the transcript as the saver playing on by itself. Named save points fall
// where choices are offered, in the middle of the text, inside tunnels and threads; the
// sweeps save before every line and at every choice of each feature case.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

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

// --- Sweeps over every save point ----------------------------------------------------------

struct Point {
    int picks;
    size_t line;  // transcript lines before the point
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line + "\n");
    return lines;
}

std::string Suffix(const std::vector<std::string>& lines, size_t from) {
    std::string text;
    for (size_t i = from; i < lines.size(); ++i) text += lines[i];
    return text;
}

std::vector<Point> ReadPoints(const std::string& file) {
    rapidjson::Document d;
    const std::string text = ReadText(file);
    d.Parse(text.c_str());
    std::vector<Point> points;
    if (d.HasParseError() || !d.IsArray()) return points;
    for (const auto& p : d.GetArray()) points.push_back({p["picks"].GetInt(), p["line"].GetUint()});
    return points;
}

// Our play of the whole transcript, saving the state before every Continue() and where
// choices are offered, as `state.js sweep` does with inkjs.
std::string SweepOurs(const std::string& json, const std::string& dir) {
    constexpr size_t MAX_POINTS = 400;
    ink::Story story(json);
    TranscriptWriter out;
    std::string points = "[";
    size_t count = 0;
    auto mark = [&](int picks) {
        if (count >= MAX_POINTS) return;
        WriteText(dir + "/state_" + std::to_string(count) + ".json", story.StateToJson());
        const size_t line = static_cast<size_t>(std::count(out.Lines().begin(), out.Lines().end(), '\n'));
        points += std::string(count++ ? "," : "") + "{\"picks\":" + std::to_string(picks) + ",\"line\":" +
                  std::to_string(line) + "}";
    };
    int picks = 0;
    try {
        for (;;) {
            while (story.CanContinue()) {
                mark(picks);
                std::string text = story.Continue();
                out.Text(text, story.CurrentTags());
            }
            const auto& choices = story.CurrentChoices();
            if (choices.empty()) {
                out.Flag("end");
                break;
            }
            if (picks >= Kelvane::InkTool::DEFAULT_MAX_PICKS) {
                out.Flag("stopped");
                break;
            }
            mark(picks);
            const int pick = picks % static_cast<int>(choices.size());
            out.Choices(choices, pick);
            story.ChooseChoiceIndex(pick);
            ++picks;
        }
    } catch (const ink::StoryError&) {
        out.Flag("error");
    }
    WriteText(dir + "/points.json", points + "]");
    return out.Lines();
}

std::vector<std::string> SweepCases() {
    std::vector<std::string> names;
    std::error_code ec;
    // A case that shares one list value between variables across lines: no save keeps
    // that sharing (in either runtime), so continuing from a save differs by design.
    const std::string unsaveable = "lists_shared_empty";
    for (const auto& e : fs::directory_iterator(fs::path(KELVANE_SOURCE_DIR) / "tests/ink/cases", ec))
        if (e.path().extension() == ".ink" && e.path().stem() != unsaveable) names.push_back(e.path().stem().string());
    names.push_back("generated_story");
    for (int seed = 1; seed <= INK_FLOW_SEEDS; ++seed) names.push_back("generated_flow_" + std::to_string(seed));
    std::sort(names.begin(), names.end());
    return names;
}

class StateSweepTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        story_ = (CASES_BUILD_DIR / (GetParam() + ".json")).string();
        storyJson_ = ReadText(story_);
        dir_ = ScratchDir("sweep-" + GetParam());
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // Reports at most a few points, the first ones, so one fault does not flood the log.
    bool Report(size_t point, const Point& p, const std::string& diff) {
        if (diff.empty()) return true;
        if (++failures_ <= 3)
            ADD_FAILURE() << "point " << point << " (after " << p.picks << " picks, " << p.line
                          << " lines; files in " << dir_ << "):\n"
                          << diff;
        return false;
    }

    std::string story_, storyJson_, dir_;
    int failures_ = 0;
};

TEST_P(StateSweepTest, ReferenceStatesContinueInOurs) {
    const CommandResult r = RunCommand(Node() + " sweep " + ShellQuote(story_) + " " + ShellQuote(dir_));
    ASSERT_EQ(r.status, 0);
    const auto points = ReadPoints(dir_ + "/points.json");
    const auto reference = Lines(ReadText(dir_ + "/transcript.jsonl"));
    for (size_t i = 0; i < points.size(); ++i) {
        ink::Story ours(storyJson_);
        TranscriptWriter out;
        try {
            ours.LoadStateJson(ReadText(dir_ + "/state_" + std::to_string(i) + ".json"));
        } catch (const ink::StoryError& e) {
            Report(i, points[i], std::string("the state does not load: ") + e.what());
            continue;
        }
        int picks = points[i].picks;
        Kelvane::InkTool::PlayByPickRule(ours, &out, picks);
        Report(i, points[i], DiffJsonLines(out.Lines(), Suffix(reference, points[i].line)));
    }
    EXPECT_EQ(failures_, 0) << "of " << points.size() << " save points";
}

TEST_P(StateSweepTest, OurStatesContinueInReference) {
    const auto ours = Lines(SweepOurs(storyJson_, dir_));
    const CommandResult r = RunCommand(Node() + " continue-all " + ShellQuote(story_) + " " + ShellQuote(dir_));
    ASSERT_EQ(r.status, 0);
    const auto points = ReadPoints(dir_ + "/points.json");
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string theirs = ReadText(dir_ + "/cont_" + std::to_string(i) + ".jsonl");
        Report(i, points[i], DiffJsonLines(theirs, Suffix(ours, points[i].line)));
    }
    EXPECT_EQ(failures_, 0) << "of " << points.size() << " save points";
}

INSTANTIATE_TEST_SUITE_P(Cases, StateSweepTest, testing::ValuesIn(SweepCases()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
