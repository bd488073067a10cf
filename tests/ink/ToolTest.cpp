// The kelvane-ink command line: usage and exit statuses, the transcript against the
// reference driver, the bench line, and the interactive player's commands.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "TestSupport.h"
#include "ink/Story.h"

namespace fs = std::filesystem;
using namespace Kelvane::InkTest;

namespace {

const std::string CASES = INK_CASES_DIR;

// Only the executable is quoted. The arguments reach the shell as they are, so callers can put
// redirections in them.
std::string Tool(const std::string& args) {
    return ShellQuote(KELVANE_INK_EXE) + " " + args;
}

struct UsageRow {
    const char* name;
    const char* args;  // %S stands for a compiled story, %D for the scratch folder
    int status;
};

// Status 2 is a bad command line, 1 a story or script that cannot be read or used, and 3 a story
// that fails while running. The ops_with_explore row names a script that gives 1 when used alone,
// so its 2 shows that the clash of options is reported ahead of the script's content.
const UsageRow USAGE_ROWS[] = {
    {"help", "--help", 0},
    {"no_command", "", 2},
    {"unknown_command", "frob %S", 2},
    {"transcript_without_story", "transcript", 2},
    {"transcript_count_not_a_number", "transcript %S abc", 2},
    {"transcript_negative_count", "transcript %S -3", 2},
    {"transcript_too_many_arguments", "transcript %S 5 6", 2},
    {"ops_without_file", "transcript %S --ops", 2},
    {"bench_zero_reps", "bench %S 0", 2},
    {"play_extra_argument", "play %S 3", 2},
    {"transcript_missing_file", "transcript %D/absent.json", 1},
    {"bench_missing_file", "bench %D/absent.json", 1},
    {"transcript_malformed_story", "transcript %D/malformed.json", 1},
    {"play_malformed_story", "play %D/malformed.json", 1},
    {"transcript_story_error", "transcript %D/type_error.json", 3},
    {"bench_story_error", "bench %D/type_error.json 1", 3},
    {"ops_unknown_operation", "transcript %S --ops %D/unknown.ops", 1},
    {"ops_missing_argument", "transcript %S --ops %D/short.ops", 1},
    {"ops_missing_file", "transcript %S --ops %D/absent.ops", 1},
    {"ops_with_explore", "transcript %S --explore --ops %D/unknown.ops", 2},
    {"explore_ok", "transcript %S 2 --explore", 0},
    {"transcript_ok", "transcript %S", 0},
};

void PrintTo(const UsageRow& row, std::ostream* os) { *os << row.name << " (" << row.args << ")"; }

// Gives each test its own folder holding a truncated story, two faulty ops scripts and a story
// that loads but fails while running. Tests derived from it name these files through the
// placeholders that Expand fills in.
class ToolTest : public testing::Test {
protected:
    void SetUp() override {
        // For a parameterized test the name holds a slash, as in ExitStatus/help, which ScratchDir
        // turns into an underscore, so each row gets a separate folder.
        dir_ = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteText(dir_ + "/malformed.json", R"({"inkVersion":21,"root":[)");
        WriteText(dir_ + "/unknown.ops", "play 0\nfrobnicate now\n");
        WriteText(dir_ + "/short.ops", "# a bind needs a kind\nbind add\n");
        // Prints one line, then subtracts 1 from the string "a". The error therefore comes after
        // some output has been produced, which the transcript test below depends on.
        WriteText(dir_ + "/type_error.json", R"({"inkVersion":21,"root":[["^Before","\n","ev","str","^a","/str",1,"-",)"
                                             R"("out","/ev","\n","done",null],"done",null],"listDefs":{}})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each search restarts at the front and ends when no placeholder is left, so the inserted
    // paths must not contain %S or %D themselves.
    std::string Expand(std::string args) const {
        for (size_t at; (at = args.find("%S")) != std::string::npos;) args.replace(at, 2, CASES + "/choices.json");
        for (size_t at; (at = args.find("%D")) != std::string::npos;) args.replace(at, 2, dir_);
        return args;
    }

    std::string dir_;
};

// Joins the scratch files of ToolTest with GetParam(), which TEST_P needs and a plain
// testing::Test does not offer.
class ToolUsageTest : public ToolTest, public testing::WithParamInterface<UsageRow> {};

TEST_P(ToolUsageTest, ExitStatus) {
    // The empty input keeps play from waiting on the terminal, and dropping stderr means r.out
    // holds standard output alone, which the check for status 2 relies on.
    const CommandResult r = RunCommand(Tool(Expand(GetParam().args)) + " </dev/null 2>/dev/null");
    EXPECT_EQ(r.status, GetParam().status) << r.out;
    if (std::string(GetParam().args) == "--help") {
        EXPECT_NE(r.out.find("kelvane-ink transcript STORY.json"), std::string::npos) << r.out;
    }
    if (GetParam().status == 2) {
        EXPECT_EQ(r.out, "") << "usage errors print to stderr only";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolUsageTest, testing::ValuesIn(USAGE_ROWS),
                         [](const testing::TestParamInfo<UsageRow>& info) { return std::string(info.param.name); });

// Failures that once passed as success or as another fault: each exits non-zero and says
// what went wrong.
struct FailureRow {
    const char* name;
    const char* args;  // as in USAGE_ROWS; stderr is what the row reads
    int status;
    const char* says;
};

// The order of the redirections matters: 2>&1 first points stderr at the pipe the test reads, then
// stdout alone moves to the device. The other way round, both would go to the device and the
// message would be lost. The story_error_to_a_full_disk row expects 3, so the story's own error
// decides the status even when the output cannot be written.
const FailureRow FAILURE_ROWS[] = {
    {"transcript_to_a_full_disk", "transcript %S 2>&1 >/dev/full", 1, "cannot write the output: No space left on device"},
    {"bench_to_a_full_disk", "bench %S 1 2>&1 >/dev/full", 1, "cannot write the output"},
    {"story_error_to_a_full_disk", "transcript %D/type_error.json 2>&1 >/dev/full", 3, "cannot write the output"},
    {"story_is_a_directory", "transcript %D 2>&1 >/dev/null", 1, "is a directory"},
    {"ops_file_is_a_directory", "transcript %S --ops %D 2>&1 >/dev/null", 1, "is a directory"},
    {"missing_story_says_why", "transcript %D/absent.json 2>&1 >/dev/null", 1, "No such file or directory"},
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class ToolFailureTest : public ToolTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(ToolFailureTest, ExitsNonZeroAndSaysWhy) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // No stderr redirection is added here because the row's arguments already carry their own.
    const CommandResult r = RunCommand(Tool(Expand(GetParam().args)) + " </dev/null");
    EXPECT_EQ(r.status, GetParam().status) << r.out;
    EXPECT_NE(r.out.find(GetParam().says), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolFailureTest, testing::ValuesIn(FAILURE_ROWS),
                         [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

TEST_F(ToolTest, StoryErrorEndsTranscriptWithErrorLine) {
    const CommandResult r = RunCommand(Tool("transcript " + dir_ + "/type_error.json 2>/dev/null"));
    EXPECT_EQ(r.status, 3);
    // The text produced before the failure must still be printed, followed by the error line as
    // the last one.
    EXPECT_EQ(DiffJsonLines(r.out, "{\"text\":\"Before\\n\",\"tags\":[]}\n{\"error\":true}\n"), "");
}

// MAX_PICKS, the ops script and --explore behave as in the reference driver.
TEST_F(ToolTest, TranscriptMatchesReferenceDriver) {
    const std::string node = ShellQuote(NODE_EXECUTABLE) + " " + ShellQuote(std::string(INK_TOOLS_DIR) + "/transcript.js");
    // Each string goes unchanged to both programs, so it may use only arguments that both accept.
    for (const std::string& args : std::initializer_list<std::string>{CASES + "/choices.json 1", CASES + "/choices.json 0", CASES + "/counts.json 4", CASES + "/api_jumps.json 3 --explore",
                                   CASES + "/api_jumps.json --ops " + KELVANE_SOURCE_DIR + "/tests/ink/cases/api_jumps.ops"}) {
        const CommandResult ours = RunCommand(Tool("transcript " + args));
        const CommandResult ref = RunCommand(node + " " + args);
        // Stops the test here, since output from a failed reference run is nothing to compare
        // with.
        ASSERT_EQ(ref.status, 0) << args;
        EXPECT_EQ(ours.status, 0) << args;
        EXPECT_EQ(DiffJsonLines(ours.out, ref.out), "") << args;
    }
}

TEST_F(ToolTest, BenchPrintsOneLineOfMedians) {
    const CommandResult r = RunCommand(Tool("bench " + CASES + "/choices.json 3"));
    ASSERT_EQ(r.status, 0);
    // The first newline must also be the last character, so a second line or text without a final
    // newline fails.
    ASSERT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    rapidjson::Document d;
    d.Parse(r.out.c_str());
    ASSERT_FALSE(d.HasParseError()) << r.out;
    for (const char* key : {"load_us", "play_us", "save_us", "restore_us"}) {
        // HasMember comes first because indexing a RapidJSON object by an absent key is an
        // assertion failure, not a null result.
        ASSERT_TRUE(d.HasMember(key) && d[key].IsNumber()) << key << " in " << r.out;
        EXPECT_GT(d[key].GetDouble(), 0.0) << key;
    }
    // The play-through is the transcript's: as many lines as it has text lines.
    const std::string transcript = RunCommand(Tool("transcript " + CASES + "/choices.json")).out;
    size_t textLines = 0;
    // Stepping at past each match keeps the loop from finding it again. Quotes inside JSON strings
    // are escaped, so story text cannot add to the count; the match does need "text" to be the
    // first key, with no space before it.
    for (size_t at = 0; (at = transcript.find("{\"text\"", at)) != std::string::npos; ++at) ++textLines;
    ASSERT_TRUE(d.HasMember("lines") && d["lines"].IsInt());
    EXPECT_EQ(d["lines"].GetInt(), static_cast<int>(textLines));
}

TEST_F(ToolTest, PlayerTakesChoicesSavesAndLoads) {
    const std::string state = dir_ + "/slot.json";
    // Choice 3 leads to a nested pair of choices, where the state is saved. Choice 1 then moves on
    // and the load goes back to that pair. The last inputs before quit are a choice number out of
    // range and an unknown command, and neither may end the session.
    WriteText(dir_ + "/input.txt", "3\nsave " + state + "\n1\nload " + state + "\n9\nfly away\nquit\n");
    const CommandResult r = RunCommand(Tool("play " + CASES + "/choices.json <" + dir_ + "/input.txt"));
    EXPECT_EQ(r.status, 0);
    const std::string& out = r.out;
    EXPECT_NE(out.find("1: Take once"), std::string::npos) << out;
    EXPECT_NE(out.find("Look around carefully"), std::string::npos) << "choice 3 taken:\n" << out;
    EXPECT_NE(out.find("saved to " + state), std::string::npos) << out;
    EXPECT_NE(out.find("Sky."), std::string::npos) << "choice 1 of the nested weave:\n" << out;
    // After the load the nested choices are offered again.
    const size_t loaded = out.find("loaded " + state);
    ASSERT_NE(loaded, std::string::npos) << out;
    // This choice was on offer before the save too, so the search starts at the load message to
    // prove that it was printed again.
    EXPECT_NE(out.find("1: Look up", loaded), std::string::npos) << out;
    EXPECT_NE(out.find("no choice 9"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown command: fly away"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(state + ".tmp"));

    // Loads the saved slot straight into the library, so the file is checked without relying on
    // the player's own load. Index 0 here is the choice the player numbers 1.
    ink::Story story(ReadText(CASES + "/choices.json"));
    ASSERT_NO_THROW(story.LoadStateJson(ReadText(state)));
    ASSERT_EQ(story.CurrentChoices().size(), 2u);
    EXPECT_EQ(story.CurrentChoices()[0].text, "Look up");
}

TEST_F(ToolTest, PlayerKeepsStateWhenLoadFails) {
    WriteText(dir_ + "/bad.json", "not a state");
    // One load meets a file that is not a state, the next a file that does not exist. Choice 2
    // must then still work from the opening choices. The script has no quit, so the zero status
    // also covers running out of input.
    WriteText(dir_ + "/input.txt", "load " + dir_ + "/bad.json\nload " + dir_ + "/absent.json\n2\n");
    const CommandResult r = RunCommand(Tool("play " + CASES + "/choices.json <" + dir_ + "/input.txt"));
    EXPECT_EQ(r.status, 0) << "end of input quits";
    EXPECT_NE(r.out.find("state unchanged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cannot open " + dir_ + "/absent.json"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Spend a coin and go on"), std::string::npos) << "choice 2 still works:\n" << r.out;
}

}  // namespace
