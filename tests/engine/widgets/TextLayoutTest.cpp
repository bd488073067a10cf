/*
 * Lays out parsed markup with a fake font and checks line breaks, piece positions, heights and
 * character indices. Layout parses the markup and passes the runs to LayoutText, which asks
 * FakeMeasurer for widths and line heights, so the expected numbers can be worked out by hand.
 * LineTexts joins the pieces of each line for tests that care about breaks and not about styles. A
 * table covers wrapping, and the single tests after it cover alignment, mixed sizes, indices and
 * upper case.
 */
#include "engine/widgets/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Monospace fake: every code point is size/2 pixels wide (bold: one pixel more), a line
// is size pixels high. Counts calls so caching can be checked by the label tests.
class FakeMeasurer : public TextMeasurer {
public:
    float Width(std::string_view utf8, const FontKey& font) override {
        ++widthCalls;
        // Counts code points, not bytes, so a Cyrillic letter is as wide as a Latin one: at size
        // 10 both take 5 px, or 6 px in bold.
        return static_cast<float>(CountCodePoints(utf8)) * (font.size / 2 + (font.bold ? 1 : 0));
    }
    float LineHeight(const FontKey& font) override { return font.size; }
    int widthCalls = 0;
};

std::vector<std::string> LineTexts(const TextLayoutResult& result) {
    std::vector<std::string> out;
    for (const auto& line : result.lines) {
        std::string text;
        // Pieces are joined without a separator, so a word split by a style change reads as one
        // word again.
        for (const auto& piece : line.pieces) text += piece.text;
        out.push_back(text);
    }
    return out;
}

TextLayoutResult Layout(std::string_view markup, TextLayoutDef def) {
    FakeMeasurer measurer;
    return LayoutText(ParseRichText(markup), def, measurer);
}

struct WrapRow {
    const char* name;
    const char* markup;
    float maxWidth;  // font size 10: 5 px per character
    std::vector<std::string> lines;
};

class TextWrap : public ::testing::TestWithParam<WrapRow> {};

TEST_P(TextWrap, BreaksLines) {
    TextLayoutDef def;
    def.fontSize = 10;
    def.maxWidth = GetParam().maxWidth;
    EXPECT_EQ(LineTexts(Layout(GetParam().markup, def)), GetParam().lines);
}

// Widths are 5 px per character. ExactFitStays needs 11 x 5 = 55, which equals the limit and does
// not wrap. WordAcrossTagsStaysWhole measures 10 + 12 + 10 = 32 for the first word, and " gh"
// would make it 47, over 40. A limit of 0 means no wrapping.
const WrapRow kWrapRows[] = {
    {"FitsOnOneLine", "one two", 100, {"one two"}},
    {"BreaksAtSpace", "one two three", 50, {"one two", "three"}},
    {"ExactFitStays", "abcde fghij", 55, {"abcde fghij"}},
    {"LongWordBrokenByCharacters", "abcdefghij", 25, {"abcde", "fghij"}},
    {"NewlineAlwaysBreaks", "a\nb", 100, {"a", "b"}},
    {"EmptyLineKept", "a\n\nb", 100, {"a", "", "b"}},
    {"NoLeadingSpaceAfterSoftBreak", "aaaa    bbbb", 25, {"aaaa", "bbbb"}},
    {"UnboundedDoesNotWrap", "one two three", 0, {"one two three"}},
    {"WordAcrossTagsStaysWhole", "ab<b>cd</b>ef gh", 40, {"abcdef", "gh"}},
    {"CyrillicCountsCodePoints", "один два", 20, {"один", "два"}},
};

INSTANTIATE_TEST_SUITE_P(Wrap, TextWrap, ::testing::ValuesIn(kWrapRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, TrailingSpacesDoNotCountForAlignment) {
    TextLayoutDef def;
    def.fontSize = 10;
    def.maxWidth = 50;
    def.align = TextAlign::Center;
    auto result = Layout("abc   defghij", def);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_FLOAT_EQ(result.lines[0].width, 15);
    EXPECT_FLOAT_EQ(result.lines[0].pieces[0].x, 17.5f);  // (50 - 15) / 2
}

TEST(TextLayout, RightAlignAndPieceSplitByStyle) {
    TextLayoutDef def;
    def.fontSize = 10;
    def.maxWidth = 100;
    def.align = TextAlign::Right;
    auto result = Layout("ab<b>cd</b>", def);
    ASSERT_EQ(result.lines.size(), 1u);
    const auto& pieces = result.lines[0].pieces;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].text, "cd");
    EXPECT_TRUE(pieces[1].font.bold);
    EXPECT_FLOAT_EQ(pieces[1].width, 12);  // bold: 6 px per character
    // The line is 10 + 12 = 22 wide and ends at the right edge, which puts the bold piece at 88
    // and the plain one at 78.
    EXPECT_FLOAT_EQ(pieces[1].x + pieces[1].width, 100);
    EXPECT_FLOAT_EQ(pieces[0].x, 100 - 12 - 10);
}

TEST(TextLayout, LineHeightFollowsLargestSizeAndSpacing) {
    TextLayoutDef def;
    def.fontSize = 10;
    def.lineSpacing = 1.5f;
    auto result = Layout("a <size=30>B</size>\nc", def);
    ASSERT_EQ(result.lines.size(), 2u);
    // The tallest piece sets the line, 30 x 1.5 = 45; the second line falls back to 10 x 1.5 = 15
    // and starts where the first ends.
    EXPECT_FLOAT_EQ(result.lines[0].height, 45);
    EXPECT_FLOAT_EQ(result.lines[1].top, 45);
    EXPECT_FLOAT_EQ(result.lines[1].height, 15);
    EXPECT_FLOAT_EQ(result.height, 60);
    EXPECT_FLOAT_EQ(result.lines[0].pieces[1].font.size, 30);
}

TEST(TextLayout, CharacterIndicesPointIntoPlainText) {
    // Plain text "ab cd\nef": a=0 b=1 ' '=2 c=3 d=4 '\n'=5 e=6 f=7.
    TextLayoutDef def;
    def.fontSize = 10;
    def.maxWidth = 10;  // "ab" per line
    auto result = Layout("ab <i>cd</i>\nef", def);
    ASSERT_EQ(LineTexts(result), (std::vector<std::string>{"ab", "cd", "ef"}));
    // The space dropped at the break and the newline still use up indices 2 and 5, so the count
    // below is 8 although six characters are shown.
    EXPECT_EQ(result.lines[1].pieces[0].firstChar, 3);
    EXPECT_EQ(result.lines[2].pieces[0].firstChar, 6);
    EXPECT_EQ(result.charCount, 8);
}

TEST(TextLayout, UpperCaseAppliesToTextOnly) {
    TextLayoutDef def;
    def.upperCase = true;
    auto result = Layout("<color=red>меч</color> sword", def);
    EXPECT_EQ(LineTexts(result), (std::vector<std::string>{"МЕЧ SWORD"}));
    // The colour survives, so the tag was still recognised and its name did not become text.
    EXPECT_TRUE(result.lines[0].pieces[0].style.color.has_value());
}

TEST(TextLayout, EmptyTextTakesNoRoom) {
    auto result = Layout("", {});
    // Unlike an empty line between two newlines, which is kept, empty text produces no line.
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.height, 0);
}

}  // namespace
}  // namespace engine
