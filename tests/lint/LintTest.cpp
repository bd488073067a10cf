#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Lint.h"

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Fixture(const std::string& name) { return Read(std::filesystem::path(LINT_FIXTURES) / (name + ".json")); }

std::string Describe(const lint::Problems& problems) {
    std::string out;
    for (const auto& p : problems.all()) out += "  " + p.where + ": " + p.message + "\n";
    return out.empty() ? "  (none)\n" : out;
}

lint::LintOptions FixtureOptions() {
    lint::LintOptions options;
    options.runs = 300;
    return options;
}

TEST(LintTest, ValidFixtureHasNoProblems) {
    const lint::Problems problems = lint::LintStory(Fixture("valid"), FixtureOptions());
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

struct BrokenCase {
    const char* fixture;
    const char* where;     // the knot or "story" the problem is reported at
    const char* fragment;  // expected in the message
};

class BrokenFixtureTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFixtureTest, ReportsTheFaultWithItsPlace) {
    const BrokenCase& c = GetParam();
    const lint::Problems problems = lint::LintStory(Fixture(c.fixture), FixtureOptions());
    bool found = false;
    for (const auto& p : problems.all())
        if (p.where == c.where && p.message.find(c.fragment) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "expected at " << c.where << ": " << c.fragment << "\ngot:\n" << Describe(problems);
}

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
        BrokenCase{"missing_team_item", "story", "list \"team\" lacks the item \"hacker\""}),
    [](const auto& info) { return std::string(info.param.fixture); });

TEST(LintTest, UnreadableStoryIsOneProblem) {
    const lint::Problems problems = lint::LintStory("{\"inkVersion\":21,", FixtureOptions());
    ASSERT_EQ(problems.all().size(), 1u) << Describe(problems);
    EXPECT_NE(problems.all()[0].message.find("cannot be loaded"), std::string::npos);
}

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
    if (!std::filesystem::exists(StoryPath(lang)))
        GTEST_SKIP() << StoryPath(lang) << " is not built (the " << lang << " story is missing or incomplete)";
    lint::LintOptions options;
    options.assetsDir = std::filesystem::path(KELVANE_ASSETS_DIR);
#ifdef LINT_QUICK
    options.runs = 1500;
    options.coverage = false;
#endif
    const lint::Problems problems = lint::LintStory(Read(StoryPath(lang)), options);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

INSTANTIATE_TEST_SUITE_P(Languages, RealStoryLintTest, ::testing::Values("en", "bg", "ru"));

TEST(RealStoryLintTest, TranslationsHaveTheEnglishStructure) {
    if (!std::filesystem::exists(StoryPath("en"))) GTEST_SKIP() << "the English story is not built";
    int compared = 0;
    for (const char* lang : {"bg", "ru"}) {
        if (!std::filesystem::exists(StoryPath(lang))) continue;
        const lint::Problems problems = lint::CompareStructure(Read(StoryPath("en")), "en", Read(StoryPath(lang)), lang);
        EXPECT_TRUE(problems.empty()) << lang << ":\n" << Describe(problems);
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no translation is built yet";
}

}  // namespace
