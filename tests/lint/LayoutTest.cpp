// The layout check on a small Russian story with planted faults, laid out with the real
// fonts and the page's widgets offscreen; the plural rules on a table of counts.

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "Layout.h"
#include "LintFixtures.h"

namespace {

using lint_test::Describe;

int Count(const lint::Problems& problems, const std::string& fragment) {
    int n = 0;
    for (const auto& p : problems.all()) n += (p.where + ": " + p.message).find(fragment) != std::string::npos;
    return n;
}

struct PluralCase {
    const char* language;
    const char* text;
    const char* wrong;  // the fragment reported, or empty when the line is right
};

TEST(LayoutPlurals, FormsFollowTheNumber) {
    const PluralCase cases[] = {
        {"ru", "Осталось 1 день.", ""},
        {"ru", "Осталось 21 день, 22 дня, 25 дней.", ""},
        {"ru", "Осталось 11 дней, 12 дней, 14 дней.", ""},
        {"ru", "Осталось 5 дня.", "\"5 дня\" should be \"5 дней\""},
        {"ru", "Осталось 11 день.", "\"11 день\" should be \"11 дней\""},
        {"ru", "Осталось 3 дней.", "\"3 дней\" should be \"3 дня\""},
        {"ru", "Через 2 часов.", "\"2 часов\" should be \"2 часа\""},
        {"ru", "Прошло 1,5 дня.", ""},  // a fraction: not checked
        {"ru", "Наберите больше 24 очков, около 21 дня.", ""},  // the genitive after a preposition
        {"ru", "Около 21 день.", "\"21 день\" should be \"21 дня\""},
        {"ru", "Престиж -2 дней", "\"2 дней\" should be \"2 дня\""},
        {"bg", "Остава 1 ден, после 21 дни, 2 часа.", ""},
        {"bg", "Остава 5 ден.", "\"5 ден\" should be"},
        {"bg", "Остава 1 дни.", "\"1 дни\" should be \"1 ден\""},
        {"en", "You have 5 day.", ""},  // no rules for English here
    };
    for (const PluralCase& c : cases) {
        const std::vector<std::string> found = lint::CheckPlurals(c.language, c.text);
        if (*c.wrong == 0) {
            EXPECT_TRUE(found.empty()) << c.text << ": " << (found.empty() ? "" : found[0]);
        } else {
            ASSERT_EQ(found.size(), 1u) << c.text;
            EXPECT_NE(found[0].find(c.wrong), std::string::npos) << c.text << ": " << found[0];
        }
    }
}

class LayoutCheck : public ::testing::Test {
protected:
    void SetUp() override {
        assets = KELVANE_ASSETS_DIR;
        if (!std::filesystem::exists(assets / "fonts")) GTEST_SKIP() << "no built fonts in " << assets;
        out = std::filesystem::temp_directory_path() / ("kelvane-layout-" + std::to_string(::getpid()));
        std::filesystem::remove_all(out);
    }
    void TearDown() override { std::filesystem::remove_all(out); }
    std::filesystem::path assets, out;
};

TEST_F(LayoutCheck, FindsThePlantedOverflowAndPluralAndNothingElse) {
    lint::LayoutOptions options;
    options.assetsDir = assets;
    options.outDir = out;
    options.runs = 20;
    const lint::LayoutReport report =
        lint::CheckLayout({{"ru", lint_test::Fixture("layout_ru")}}, options);
    const lint::Problems& p = report.problems;
    // Five lines and two choices at least (the page's "..." for an empty line may add one).
    EXPECT_GE(report.texts, 7) << Describe(p);
    EXPECT_EQ(Count(p, "wrong plural form \"5 дня\" should be \"5 дней\""), 1) << Describe(p);
    // The long word breaks in both shapes, in the line and in the choice.
    EXPECT_EQ(Count(p, "(720x1280): line \"Превысоко"), 1) << Describe(p);
    EXPECT_EQ(Count(p, "(1280x720): line \"Превысоко"), 1) << Describe(p);
    EXPECT_EQ(Count(p, "(720x1280): choice \"Ждать"), 1) << Describe(p);
    EXPECT_EQ(Count(p, "(1280x720): choice \"Ждать"), 1) << Describe(p);
    EXPECT_EQ(Count(p, "broken between letters"), 4) << Describe(p);
    EXPECT_EQ(Count(p, "просыпаетесь"), 0) << Describe(p);
    EXPECT_EQ(Count(p, "21 день"), 0) << Describe(p);
    EXPECT_EQ(Count(p, "Лететь"), 0) << Describe(p);
    EXPECT_EQ(Count(p, "2 часа"), 0) << Describe(p);
    EXPECT_EQ(Count(p, "no font has"), 0) << Describe(p);
    // The contact sheet holds the two broken texts.
    ASSERT_FALSE(report.sheet.empty());
    ASSERT_TRUE(std::filesystem::exists(report.sheet));
    EXPECT_GT(std::filesystem::file_size(report.sheet), 1000u);
}

}  // namespace
