/*
 * Feeds argument lists to ParseCommandLine and checks the exit code, the message and the parsed
 * options. Each entry of ROWS becomes a test of its own through the parameterised fixture, so a
 * new case needs only a new row. A row that lets the game run carries a predicate over Options,
 * while a row for help or a usage error carries a piece of the expected message. Two plain tests
 * add the help text and the overload that takes an argument count and array.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Kelvane {
namespace {

// One command line and what must come of it. The views in args point at string literals, so they
// stay valid for the whole test run.
struct Row {
    // Ends up in the test's name, so it must be unique among the rows and hold only letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::string_view> args;
    // Besides -1 the rows use 0 for --help and 2 for a usage error; 2 also switches on the extra
    // message checks in the test body.
    int exitCode;                                   // -1: run
    std::string messagePart;                        // must appear in the message
    std::function<bool(const Options&)> check = {};  // for rows that run
};

// Neighbouring rows pin one rule from several sides: --dt takes 0.02 but refuses 0.0009, under its
// 0.001 minimum, and 2.5, over its 1 second maximum. Reading options are stored as positions
// counted from 0: 175 is the fourth of 100, 125, 150, 175 and gives 3, and dyslexia, the third
// font, gives 2.
const Row ROWS[] = {
    {"NoArguments", {}, -1, "",
     [](const Options& o) {
         return !o.headless && !o.frames && !o.dt && o.screenshot.empty() && o.width == 1280 && o.height == 720 &&
                o.scene.empty();
     }},
    {"EveryOption",
     {"--headless", "--frames", "5", "--dt", "0.02", "--screenshot", "out.png", "--data-dir", "/tmp/k", "--size",
      "800x600", "--scene", "Title"},
     -1, "",
     [](const Options& o) {
         // Comparing dt with == is exact: it holds when the parser rounds "0.02" to the same
         // double as the literal, and would fail if the value passed through a float.
         return o.headless && o.frames == 5 && o.dt == 0.02 && o.screenshot == "out.png" && o.dataDir == "/tmp/k" &&
                o.width == 800 && o.height == 600 && o.scene == "Title";
     }},
    {"EqualsForm", {"--frames=12", "--size=1024x768", "--scene=Mobile Main"}, -1, "",
     [](const Options& o) { return o.frames == 12 && o.width == 1024 && o.height == 768 && o.scene == "Mobile Main"; }},
    {"LastValueWins", {"--frames", "3", "--frames", "9"}, -1, "", [](const Options& o) { return o.frames == 9; }},
    {"Help", {"--help"}, 0, "--screenshot FILE"},
    {"HelpWinsOverOtherOptions", {"--headless", "--help"}, 0, "--frames N"},
    {"UnknownOption", {"--fullscreen"}, 2, "unknown option '--fullscreen'"},
    {"UnknownOptionWithValue", {"--colour=red"}, 2, "unknown option '--colour'"},
    {"SingleDash", {"-h"}, 2, "unknown option '-h'"},
    {"StrayArgument", {"story.json"}, 2, "unexpected argument 'story.json'"},
    {"MissingValue", {"--headless", "--frames"}, 2, "option --frames needs a value N"},
    {"FramesNotANumber", {"--frames", "five"}, 2, "'five' is not a whole number"},
    {"FramesTrailingJunk", {"--frames", "5x"}, 2, "not a whole number"},
    {"FramesZero", {"--frames", "0"}, 2, "out of range"},
    {"FramesNegative", {"--frames", "-3"}, 2, "out of range"},
    {"DtNotANumber", {"--dt", "fast"}, 2, "not a number of seconds"},
    {"DtZero", {"--dt", "0"}, 2, "at least 0.001"},
    {"DtVanishing", {"--dt", "1e-300"}, 2, "at least 0.001"},
    {"DtBelowAMillisecond", {"--dt", "0.0009"}, 2, "at least 0.001"},
    {"DtNegative", {"--dt", "-0.5"}, 2, "at least 0.001"},
    {"DtNan", {"--dt", "nan"}, 2, "not a number of seconds"},
    {"DtTooLong", {"--dt", "2.5"}, 2, "at most 1 second"},
    {"DtInfinite", {"--dt", "inf"}, 2, "not a number of seconds"},
    {"SizeWithoutX", {"--size", "800"}, 2, "not WIDTHxHEIGHT"},
    {"SizeTooSmall", {"--size", "10x10"}, 2, "out of range"},
    {"SizeBadHeight", {"--size", "800xabc"}, 2, "not a whole number"},
    {"FlagWithValue", {"--headless=yes"}, 2, "--headless takes no value"},
    {"EmptyScreenshot", {"--screenshot="}, 2, "needs a file name"},
    {"EmptyScene", {"--scene", ""}, 2, "needs a scene name"},
    {"AudioOut", {"--audio-out", "mix.wav"}, -1, "", [](const Options& o) { return o.audioOut == "mix.wav"; }},
    {"EmptyAudioOut", {"--audio-out="}, 2, "needs a file name"},
    {"Seed", {"--seed", "1234567890123"}, -1, "", [](const Options& o) { return o.seed == 1234567890123L; }},
    {"NoSeedMeansFresh", {}, -1, "", [](const Options& o) { return !o.seed; }},
    {"SeedNegative", {"--seed", "-1"}, 2, "out of range"},
    {"SeedNotANumber", {"--seed", "lucky"}, 2, "not a whole number"},
    {"Shots", {"--shots", "/tmp/shots"}, -1, "", [](const Options& o) { return o.shots == "/tmp/shots"; }},
    {"EmptyShots", {"--shots="}, 2, "needs a folder"},
    {"Speech", {"--speech", "--speech-data", "/tmp/voices"}, -1, "",
     [](const Options& o) { return o.speech && o.speechData == "/tmp/voices"; }},
    {"SpeechOffByDefault", {}, -1, "", [](const Options& o) { return !o.speech && o.speechData.empty(); }},
    {"SpeechWithValue", {"--speech=yes"}, 2, "--speech takes no value"},
    {"EmptySpeechData", {"--speech-data="}, 2, "needs a folder"},
    {"ReadingOptions", {"--ui-scale", "175", "--theme", "high-contrast", "--font", "dyslexia"}, -1, "",
     [](const Options& o) { return o.uiScaleValue == 3 && o.highContrast == true && o.fontStyleValue == 2; }},
    {"ReadingOptionsAtTheirFirstValues", {"--ui-scale=100", "--theme=standard", "--font=fancy"}, -1, "",
     [](const Options& o) { return o.uiScaleValue == 0 && o.highContrast == false && o.fontStyleValue == 0; }},
    {"ReadingOptionsUntouchedByDefault", {}, -1, "",
     [](const Options& o) { return !o.uiScaleValue && !o.highContrast && !o.fontStyleValue; }},
    {"UiScaleNotOffered", {"--ui-scale", "200"}, 2, "'200' is not one of 100, 125, 150, 175"},
    {"ThemeNotOffered", {"--theme", "dark"}, 2, "'dark' is not one of standard, high-contrast"},
    {"FontNotOffered", {"--font", ""}, 2, "'' is not one of fancy, normal, dyslexia"},
    {"WatchInk", {"--story", "tale.ink", "--watch"}, -1, "",
     [](const Options& o) { return o.watch && o.story == "tale.ink"; }},
    {"WatchWithoutStory", {"--watch"}, 2, "--watch needs --story FILE.ink"},
    {"WatchCompiledStory", {"--watch", "--story", "tale.json"}, 2, "--watch needs --story FILE.ink"},
};

class CommandLineTest : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLineTest, Parses) {
    const Row& row = GetParam();
    const ParseResult result = ParseCommandLine(row.args);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.message;
    if (!row.messagePart.empty()) {
        EXPECT_NE(result.message.find(row.messagePart), std::string::npos) << result.message;
    }
    // Help exits with 0, so the program prefix and the pointer to --help are demanded of usage
    // errors only.
    if (row.exitCode == 2) {
        EXPECT_TRUE(result.message.starts_with("kelvane: ")) << result.message;
        EXPECT_NE(result.message.find("--help"), std::string::npos) << "a usage error points at --help";
    }
    // Rows that do not run leave check empty, and calling an empty std::function throws
    // std::bad_function_call.
    if (row.check) {
        EXPECT_TRUE(row.check(result.options));
    }
}

// The lambda names each test after its row, as in Rows/CommandLineTest.Parses/DtZero, instead of
// by a bare index.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

TEST(CommandLineHelpTest, ListsEveryOptionTheGameDocuments) {
    const std::string help = HelpText();
    // The value placeholders are part of the match, so renaming N or FILE in the help text fails
    // here too.
    for (const char* option : {"--headless", "--frames N", "--dt SECONDS", "--screenshot FILE", "--data-dir DIR",
                               "--size WxH", "--scene NAME", "--help"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(CommandLineArgvTest, SkipsTheProgramName) {
    const char* argv[] = {"kelvane", "--headless", "--frames", "2"};
    // The 4 must equal the length of argv, which has no closing null pointer here, so the overload
    // has to stop by the count. Were the program name not skipped, it would be refused as a stray
    // argument, like story.json in the table.
    const ParseResult result = ParseCommandLine(4, argv);
    EXPECT_TRUE(result.ShouldRun());
    EXPECT_TRUE(result.options.headless);
    EXPECT_EQ(result.options.frames, 2);
}

}  // namespace
}  // namespace Kelvane
