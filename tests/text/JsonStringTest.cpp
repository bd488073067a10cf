// The one JSON string escaper: exact forms, and a result that parses back to the input.

#include "text/JsonString.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

struct Row {
    const char* name;
    std::string in;
    std::string out;
};

// The control row gives its length, 4, because the string would otherwise end at the embedded
// zero.
const Row kRows[] = {
    {"plain", "A line.", "\"A line.\""},
    {"empty", "", "\"\""},
    {"quote_and_backslash", "say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
    {"short_forms", "a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
    {"other_controls", std::string("\x01\x1f\0z", 4), "\"\\u0001\\u001f\\u0000z\""},
    {"delete_is_printable_json", "\x7f", "\"\x7f\""},
    {"cyrillic_kept", "Ёлка", "\"Ёлка\""},
    {"four_byte_kept", "\xF0\x9F\x9A\x80", "\"\xF0\x9F\x9A\x80\""},
    {"stray_continuation_byte", "a\x80z", "\"a\\ufffdz\""},
    {"cut_sequence_at_end", "a\xD0", "\"a\\ufffd\""},
    {"overlong_slash", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
    {"encoded_surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
};

class JsonStringTest : public ::testing::TestWithParam<Row> {};

TEST_P(JsonStringTest, WritesTheExactLiteral) {
    EXPECT_EQ(text::JsonString(GetParam().in), GetParam().out);
    // The leading x shows that the function appends and does not overwrite.
    std::string appended = "x";
    text::AppendJsonString(appended, GetParam().in);
    EXPECT_EQ(appended, "x" + GetParam().out);
}

TEST_P(JsonStringTest, IsAlwaysValidJsonAndWellFormedTextComesBackUnchanged) {
    const std::string literal = text::JsonString(GetParam().in);
    rapidjson::Document doc;
    // Without this flag rapidjson would let malformed UTF-8 through.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(literal.c_str(), literal.size());
    ASSERT_FALSE(doc.HasParseError()) << literal;
    ASSERT_TRUE(doc.IsString());
    const std::string back(doc.GetString(), doc.GetStringLength());
    // A replaced byte cannot be recovered, so those rows only have to parse.
    if (GetParam().out.find("\\ufffd") == std::string::npos) {
        EXPECT_EQ(back, GetParam().in);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonStringTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
