// The transcript comparison every ink test relies on: it must ignore only what the
// protocol says does not matter (key order, number spelling) and catch everything else.
#include <gtest/gtest.h>

#include "TestSupport.h"

using Kelvane::InkTest::DiffJsonLines;

namespace {

struct DiffRow {
    const char* name;
    const char* ours;
    const char* want;
    bool same;
};

// The true rows fix what may vary, the false rows what may not. In number_spelling, 0.1 and
// 0.10000000149011612 differ by about 1.5e-9, well inside the tolerance of 1e-6. In not_json the
// two texts are identical and still count as different, because a line that does not parse matches
// nothing. In both_empty there are no lines to compare, so the report stays empty.
const DiffRow DIFF_ROWS[] = {
    {"identical", "{\"text\":\"a\\n\",\"tags\":[]}\n{\"end\":true}\n", "{\"text\":\"a\\n\",\"tags\":[]}\n{\"end\":true}\n",
     true},
    {"key_order", "{\"tags\":[],\"text\":\"a\\n\"}\n", "{\"text\":\"a\\n\",\"tags\":[]}\n", true},
    {"number_spelling", "{\"value\":2.0}\n{\"value\":0.1}\n", "{\"value\":2}\n{\"value\":0.10000000149011612}\n", true},
    {"spacing_and_crlf", "{ \"end\" : true }\r\n", "{\"end\":true}\n", true},
    {"different_text", "{\"text\":\"a\\n\",\"tags\":[]}\n", "{\"text\":\"b\\n\",\"tags\":[]}\n", false},
    {"trailing_newline_in_text", "{\"text\":\"a\",\"tags\":[]}\n", "{\"text\":\"a\\n\",\"tags\":[]}\n", false},
    {"different_number", "{\"pick\":1}\n", "{\"pick\":2}\n", false},
    {"tag_order", "{\"text\":\"a\",\"tags\":[\"x\",\"y\"]}\n", "{\"text\":\"a\",\"tags\":[\"y\",\"x\"]}\n", false},
    {"extra_key", "{\"end\":true,\"more\":1}\n", "{\"end\":true}\n", false},
    {"missing_line", "{\"end\":true}\n", "{\"text\":\"a\",\"tags\":[]}\n{\"end\":true}\n", false},
    {"extra_line", "{\"end\":true}\n{\"end\":true}\n", "{\"end\":true}\n", false},
    {"bool_vs_number", "{\"value\":true}\n", "{\"value\":1}\n", false},
    {"null_vs_zero", "{\"value\":null}\n", "{\"value\":0}\n", false},
    {"not_json", "end\n", "end\n", false},
    {"both_empty", "", "", true},
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const DiffRow& row, std::ostream* os) { *os << row.name; }

class DiffJsonLinesTest : public testing::TestWithParam<DiffRow> {};

TEST_P(DiffJsonLinesTest, SameOnlyWhenProtocolSaysSo) {
    const std::string diff = DiffJsonLines(GetParam().ours, GetParam().want);
    // The report is attached for rows that should match; when a row should differ but does not, it
    // is empty and the test name identifies the row.
    EXPECT_EQ(diff.empty(), GetParam().same) << diff;
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, DiffJsonLinesTest, testing::ValuesIn(DIFF_ROWS),
                         [](const testing::TestParamInfo<DiffRow>& info) { return std::string(info.param.name); });

}  // namespace
