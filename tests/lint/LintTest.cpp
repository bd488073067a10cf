/*
 * Runs the story checks on small compiled fixtures and then on the game's own stories. The fixture
 * tests pin down single results: a clean report, one expected fault per broken story, exact impact
 * counts, and the differences between two structures. The tests on the real stories read them from
 * the assets folder and demand a clean report, enough choices that matter and translations shaped
 * like the English story. Those tests skip when a story they need is not built, so a skip there
 * says nothing about the story's quality.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Impact.h"
#include "LineChecks.h"
#include "Lint.h"
#include "LintFixtures.h"

namespace {

using lint_test::Describe;
using lint_test::Fixture;
using test_support::ReadFile;

// Sets the number of runs alone; assetsDir and coverage keep their defaults, unlike in the test of
// the real stories, which passes the assets folder.
lint::LintOptions FixtureOptions() {
    lint::LintOptions options;
    options.runs = 300;
    return options;
}

// The broken fixtures are only searched for their own fault, so this is the fixture test that
// catches a false report on a sound story.
TEST(LintTest, ValidFixtureHasNoProblems) {
    const lint::Problems problems = lint::LintStory(Fixture("valid"), FixtureOptions());
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

// One planted fault. The place is compared whole and the message by substring, so rewording
// outside the fragment does not break a case.
struct BrokenCase {
    const char* fixture;
    const char* where;     // the knot or "story" the problem is reported at
    const char* fragment;  // expected in the message
};

class BrokenFixtureTest : public ::testing::TestWithParam<BrokenCase> {};

// Passes when one problem has both the place and the fragment; the two may not come from different
// problems. Further problems are allowed, since one fault can set off several reports.
TEST_P(BrokenFixtureTest, ReportsTheFaultWithItsPlace) {
    const BrokenCase& c = GetParam();
    const lint::Problems problems = lint::LintStory(Fixture(c.fixture), FixtureOptions());
    bool found = false;
    for (const auto& p : problems.all())
        if (p.where == c.where && p.message.find(c.fragment) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "expected at " << c.where << ": " << c.fragment << "\ngot:\n" << Describe(problems);
}

// The fixture's name becomes the test's name. GoogleTest wants these names unique and made of
// letters, digits and underscores, so a second case on the same fixture would need a longer name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"missing_key", "story", "user-interface text \"ui_close\" is missing"},
        BrokenCase{"mission_tag_out_of_order", "mission_c", "mission tag 6 is \"levels: 2\"; it must begin with \"mission: \""},
        BrokenCase{"mission_index_not_a_number", "mission_d", "not a whole number"},
        BrokenCase{"wrong_type", "story", "variable \"days\" must be an integer"},
        BrokenCase{"missing_function", "story", "function \"display_days\" is missing"},
        BrokenCase{"bad_checkpoint_id", "mission_a", "checkpoint id \"two\" is not a decimal integer"},
        BrokenCase{"dead_end", "tutorial_mission", "dead end: the story stops"},
        BrokenCase{"unreached_checkpoint", "orphan", "checkpoint 9 is never reached"},
        BrokenCase{"missing_team_item", "story", "list \"team\" lacks the item \"doctor\""},
        BrokenCase{"shared_secret_levels", "story", "secret list \"knowledge_aggression\" does not know its four levels"},
        BrokenCase{"empty_line", "main", "an empty line is shown"},
        BrokenCase{"battle_at_zero_energy", "mission_a", "a battle starts at energy 0"},
        BrokenCase{"absent_member", "dorians_aggression", "names Nix while \"hacker\" is not in the team"},
        BrokenCase{"not_yet_met", "kulman_field", "names Ashka while met_ashka is false"},
        BrokenCase{"passed_rank", "mission_e", "names the rank Rank lieutenant after the player has passed it"}),
    [](const auto& info) { return std::string(info.param.fixture); });

struct WordCase {
    const char* text;
    const char* word;
    bool found;
};

// Names are found at the start of a word in any case, Cyrillic included, so that
// inflected forms ("Ашку") and names after quotation marks count, and parts of other
// words do not.
TEST(LintTest, NamesAreFoundAtTheStartOfWords) {
    // "phoenix" holds "nix" and "Наашка" holds "ашк", but inside the word, so neither counts. Ё
    // has its own case because its code point lies outside the run from А to Я, which a simple
    // range conversion would miss. An empty text holds no name.
    const WordCase cases[] = {
        {"Nix plugs her deck in.", "nix", true},   {"the phoenix rises", "nix", false},
        {"Вы видите Ашку у ворот.", "ашк", true},  {"«Ашка» молчит.", "ашк", true},
        {"Наашка", "ашк", false},                  {"КАПИТАН Ананд", "капитан", true},
        {"Ёлка и ЁЖ", "ёж", true},                 {"", "nix", false},
    };
    // Both sides are lowered before the comparison; without that "КАПИТАН" would not match
    // "капитан".
    for (const WordCase& c : cases)
        EXPECT_EQ(lint::StartsAWord(lint::LowerLetters(c.text), lint::LowerLetters(c.word)), c.found) << c.text;
}

// The counts are exact: points is the number of choice points expected in the knot, matter how
// many of them change what follows.
struct ImpactCase {
    const char* fixture;
    const char* knot;
    int points, matter;
};

class ImpactTest : public ::testing::TestWithParam<ImpactCase> {};

// The hub's choices lead to different places; the scholar's choice matters only when
// something later shows it, not when it only moves a number.
TEST_P(ImpactTest, CountsTheChoicePointsThatChangeWhatFollows) {
    const ImpactCase& c = GetParam();
    const std::string json = Fixture(c.fixture);
    lint::ImpactOptions options;
    options.runs = 30;
    const lint::ImpactReport report = lint::MeasureImpact(json, lint::ReadStructure(json), options);
    // The fatal assertion guards the lines below, as dereferencing the end iterator is undefined.
    // The printed report shows which knots were measured.
    const auto it = report.knots.find(c.knot);
    ASSERT_NE(it, report.knots.end()) << lint::FormatImpact(report, true);
    EXPECT_EQ(it->second.points, c.points) << lint::FormatImpact(report, true);
    EXPECT_EQ(it->second.matter, c.matter) << lint::FormatImpact(report, true);
}

// The last two rows measure the same knot with one choice point each, and matter goes from 0 to 1
// once the choice is remembered. The knot is part of the test name because "valid" appears twice.
INSTANTIATE_TEST_SUITE_P(Fixtures, ImpactTest,
                         ::testing::Values(ImpactCase{"valid", "main", 1, 1},
                                           ImpactCase{"valid", "character_creation", 1, 0},
                                           ImpactCase{"stat_only_choice", "character_creation", 1, 0},
                                           ImpactCase{"remembered_choice", "character_creation", 1, 1}),
                         [](const auto& info) { return std::string(info.param.fixture) + "_" + info.param.knot; });

// The JSON breaks off after a comma with its object still open. Exactly one problem is expected,
// so a failed load must not be followed by reports from other checks; the fatal size check also
// protects the index below.
TEST(LintTest, UnreadableStoryIsOneProblem) {
    const lint::Problems problems = lint::LintStory("{\"inkVersion\":21,", FixtureOptions());
    ASSERT_EQ(problems.all().size(), 1u) << Describe(problems);
    EXPECT_NE(problems.all()[0].message.find("cannot be loaded"), std::string::npos);
}

// A renamed knot shows up as two losses, mission_f on one side and mission_g on the other, so the
// comparison has to look both ways. The labels "a" and "b" return in the messages.
TEST(LintTest, CompareFindsARenamedKnotAndAcceptsAnIdenticalStory) {
    EXPECT_TRUE(lint::CompareStructure(Fixture("valid"), "a", Fixture("valid"), "b").empty());
    const lint::Problems problems = lint::CompareStructure(Fixture("valid"), "a", Fixture("renamed_knot"), "b");
    EXPECT_TRUE(problems.Mentions("knot or stitch \"mission_f\" of a is missing")) << Describe(problems);
    EXPECT_TRUE(problems.Mentions("knot or stitch \"mission_g\" of b is missing")) << Describe(problems);
}

// --- The game's own stories --------------------------------------------------------------

std::filesystem::path StoryPath(const std::string& lang) {
    return std::filesystem::path(KELVANE_ASSETS_DIR) / "story" / (lang + ".json");
}

class RealStoryLintTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RealStoryLintTest, MeetsTheContractAndPlaysWithoutFaults) {
    const std::string lang = GetParam();
    // GTEST_SKIP returns from the test, so the missing file is not read below.
    if (!std::filesystem::exists(StoryPath(lang)))
        GTEST_SKIP() << StoryPath(lang) << " is not built (the " << lang << " story is missing or incomplete)";
    lint::LintOptions options;
    options.assetsDir = std::filesystem::path(KELVANE_ASSETS_DIR);
#ifdef LINT_QUICK
    // A quick build sets its own run count and turns coverage off; otherwise both keep the
    // defaults of LintOptions.
    options.runs = 1500;
    options.coverage = false;
#endif
    const lint::Problems problems = lint::LintStory(ReadFile(StoryPath(lang)), options);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

INSTANTIATE_TEST_SUITE_P(Languages, RealStoryLintTest, ::testing::Values("en", "bg", "ru"));

class RealStoryImpactTest : public ::testing::TestWithParam<const char*> {};

// The authors' goal: at least a third of the choice points change what follows.
TEST_P(RealStoryImpactTest, AtLeastAThirdOfTheChoicesMatter) {
    const std::string lang = GetParam();
    if (!std::filesystem::exists(StoryPath(lang)))
        GTEST_SKIP() << StoryPath(lang) << " is not built (the " << lang << " story is missing or incomplete)";
    const std::string json = ReadFile(StoryPath(lang));
    const lint::ImpactReport report = lint::MeasureImpact(json, lint::ReadStructure(json), lint::ImpactOptions{});
    // Without this floor a story with no choice points would pass the next line, as 0 >= 0.
    EXPECT_GE(report.points, 20) << lint::FormatImpact(report, true);
    // Multiplying avoids the rounding of an integer division: of 20 points, 7 must matter, since 3
    // * 6 = 18 falls short and 3 * 7 = 21 does not.
    EXPECT_GE(3 * report.matter, report.points) << lint::FormatImpact(report, true);
}

INSTANTIATE_TEST_SUITE_P(Languages, RealStoryImpactTest, ::testing::Values("en", "bg", "ru"));

// English is the reference, so without it there is nothing to compare. A missing translation is
// passed over and the other one still checked.
TEST(RealStoryLintTest, TranslationsHaveTheEnglishStructure) {
    if (!std::filesystem::exists(StoryPath("en"))) GTEST_SKIP() << "the English story is not built";
    int compared = 0;
    for (const char* lang : {"bg", "ru"}) {
        if (!std::filesystem::exists(StoryPath(lang))) continue;
        const lint::Problems problems = lint::CompareStructure(ReadFile(StoryPath("en")), "en", ReadFile(StoryPath(lang)), lang);
        EXPECT_TRUE(problems.empty()) << lang << ":\n" << Describe(problems);
        ++compared;
    }
    // With no translation at all the loop checks nothing, and a plain pass would hide that.
    if (compared == 0) GTEST_SKIP() << "no translation is built yet";
}

}  // namespace
