/*
 * Feeds markup strings to the rich text functions and checks the runs, upper-cased text and code
 * point offsets that come back. ParseRichText turns markup into a list of styled runs, and
 * Describe flattens that list into one string, so a table row can state a whole parse result.
 * Fixed cases cover accepted tags, rejected tags and case conversion. A seeded random test then
 * ties the functions together: it parses a string, upper-cases the same string, parses again and
 * compares both lists run by run.
 */
#include "engine/widgets/RichText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {
namespace {

// A compact picture of the runs: each run as "[flags|text]", flags b, i, sN, c#RRGGBBAA.
std::string Describe(const std::vector<RichRun>& runs) {
    std::string out;
    for (const auto& run : runs) {
        out += '[';
        if (run.style.bold) out += 'b';
        if (run.style.italic) out += 'i';
        // A size of 0 prints nothing, so it reads the same as a run with no size tag; the cast
        // below drops any fraction.
        if (run.style.size > 0) {
            out += 's';
            out += std::to_string(static_cast<int>(run.style.size));
        }
        if (run.style.color) {
            // Holds "c", eight hex digits and the terminator, ten bytes in all, as long as each
            // channel lies in 0..1.
            char hex[16];
            // Adding 0.5 rounds to the nearest byte: 128/255 times 255 may land just under 128 in
            // float, and a bare cast would then print 7F instead of 80.
            auto byte = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
            std::snprintf(hex, sizeof hex, "c%02X%02X%02X%02X", byte(run.style.color->r), byte(run.style.color->g),
                          byte(run.style.color->b), byte(run.style.color->a));
            out += hex;
        }
        out += '|' + run.text + ']';
    }
    return out;
}

struct ParseRow {
    const char* name;
    const char* markup;
    const char* expected;
};

class RichTextParse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(RichTextParse, ProducesRuns) {
    EXPECT_EQ(Describe(ParseRichText(GetParam().markup)), GetParam().expected) << GetParam().markup;
}

// In CrossedClosing, </b> ends bold although <i> was opened later, so y stays italic. In
// SizeNested, closing the inner size brings back 20. When an opening tag is rejected, as in
// BadSizeIsText, its closing tag has nothing to match and stays as text too.
const ParseRow kParseRows[] = {
    {"Plain", "hello world", "[|hello world]"},
    {"Bold", "a <b>bold</b> c", "[|a ][b|bold][| c]"},
    {"NestedBoldItalic", "<b>x<i>y</i>z</b>", "[b|x][bi|y][b|z]"},
    {"CrossedClosing", "<b><i>x</b>y</i>z", "[bi|x][i|y][|z]"},
    {"SizeNested", "<size=20>a<size=30>b</size>c</size>d", "[s20|a][s30|b][s20|c][|d]"},
    {"HexColor", "<color=#FF8000>o</color>", "[cFF8000FF|o]"},
    {"HexColorAlpha", "<color=#00FF0080>g</color>", "[c00FF0080|g]"},
    {"NamedColorAnyCase", "<COLOR=Red>r</color>", "[cFF0000FF|r]"},
    {"QuotedValue", "<color=\"blue\">x</color>", "[c0000FFFF|x]"},
    {"ColorNestedInBold", "<b><color=red>r</color>b</b>", "[bcFF0000FF|r][b|b]"},
    {"UnknownTagIsText", "<u>under</u>", "[|<u>under</u>]"},
    {"BadSizeIsText", "<size=big>x</size>", "[|<size=big>x</size>]"},
    {"BadHexIsText", "<color=#12>x</color>", "[|<color=#12>x</color>]"},
    {"UnknownColorNameIsText", "<color=octarine>x", "[|<color=octarine>x]"},
    {"UnmatchedCloseIsText", "a</b>b", "[|a</b>b]"},
    {"LessThanWithoutTag", "1 < 2 and <b>3</b>", "[|1 < 2 and ][b|3]"},
    {"UnterminatedTag", "x <b", "[|x <b]"},
    {"UnclosedRunsToEnd", "<i>open", "[i|open]"},
    {"CyrillicInsideTags", "<b>Привет</b>, мир", "[b|Привет][|, мир]"},
    {"EmptyTagsGiveNoRun", "<b></b>x", "[|x]"},
    {"CarriageReturnsDropped", "a\r\nb", "[|a\nb]"},
};

// The row name becomes part of the test name, so it must be unique in the table and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Markup, RichTextParse, ::testing::ValuesIn(kParseRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, PlainModeKeepsTagsAsText) {
    auto runs = ParseRichText("<b>x</b>", false);
    // ASSERT rather than EXPECT, because runs[0] below would read past an empty list.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].style.bold);
}

struct UpperRow {
    const char* input;
    const char* expected;
};

TEST(RichText, UpperCasesCyrillicAndLatin) {
    const UpperRow rows[] = {
        {"новая игра", "НОВАЯ ИГРА"},
        {"ёжик", "ЁЖИК"},
        {"Options", "OPTIONS"},
        {"mixed Щит 42", "MIXED ЩИТ 42"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(ToUpperUtf8(row.input), row.expected) << row.input;
}

TEST(RichText, InvalidUtf8SurvivesUpperCasing) {
    // The literal is split because a hex escape swallows every hex digit that follows, and b is
    // one of them.
    std::string bad = "a\xFF" "b";
    EXPECT_EQ(ToUpperUtf8(bad), "A\xFF" "B");
}

TEST(RichText, UpperCaseMarkupKeepsTagsAndNames) {
    // <u> is no recognised tag, so it counts as text and is upper-cased, while color=red keeps its
    // case.
    EXPECT_EQ(ToUpperRichText("<color=red>огонь</color> <b>x</b> <u>y</u>"),
              "<color=red>ОГОНЬ</color> <b>X</b> <U>Y</U>");
}

TEST(RichText, CodePointCountingAndOffsets) {
    // Ж takes two bytes, so b is code point 2 but starts at byte 3. An index past the end, such as
    // 9, gives the byte size, 4.
    std::string text = "aЖb";
    EXPECT_EQ(CountCodePoints(text), 3);
    EXPECT_EQ(CodePointOffset(text, 0), 0u);
    EXPECT_EQ(CodePointOffset(text, 1), 1u);
    EXPECT_EQ(CodePointOffset(text, 2), 3u);
    EXPECT_EQ(CodePointOffset(text, 9), text.size());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Seeded random markup made of tag fragments, letters (Latin and Cyrillic) and junk bytes:
// parsing never loses text outside recognised tags, and upper-casing keeps the styles.
TEST(RichText, RandomMarkupKeepsTextAndStyles) {
    const char* pieces[] = {"<b>", "</b>", "<i>", "</i>", "<size=30>", "</size>", "<color=red>", "<color=#00FF0080>",
                            "</color>", "<", ">", "<u>", "</x>", "a", "Ж", "ё", " ", "\n", "\xFF", "=", "#", "size"};
    // The fixed seed produces the same 500 strings on each run, so a failure can be repeated; the
    // unsigned arithmetic wraps by definition.
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 500; ++round) {
        std::string markup;
        // Gives 0 to 23 pieces. Zero makes empty markup, for which the checks below allow no runs
        // at all.
        int count = static_cast<int>(next() % 24);
        for (int i = 0; i < count; ++i) markup += pieces[next() % (sizeof pieces / sizeof *pieces)];
        std::vector<RichRun> runs = ParseRichText(markup);
        std::string plain;
        for (const auto& run : runs) {
            EXPECT_FALSE(run.text.empty()) << markup;
            plain += run.text;
        }
        EXPECT_LE(plain.size(), markup.size()) << markup;
        // Every byte of the plain text appears in the markup in order (tags are only removed).
        size_t at = 0;
        // Taking the earliest match leaves the most markup for later characters, so the search
        // fails only if no in-order match exists.
        for (char c : plain) {
            at = markup.find(c, at);
            ASSERT_NE(at, std::string::npos) << markup;
            ++at;
        }
        std::vector<RichRun> upper = ParseRichText(ToUpperRichText(markup));
        // The counts must agree before the loop indexes both lists with the same i.
        ASSERT_EQ(upper.size(), runs.size()) << markup;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(upper[i].style, runs[i].style) << markup;
            EXPECT_EQ(upper[i].text, ToUpperUtf8(runs[i].text)) << markup;
        }
    }
}

}  // namespace
}  // namespace engine
