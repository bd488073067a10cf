/*
 * Checks how a knot's nine tags are turned into a mission record, and how bad tags are refused.
 * The tests start from one valid set of tags and change just what they examine, so a failure
 * points at a single rule. Refusals are exceptions whose message must name the knot, since that is
 * how a story's writer finds the place.
 */
#include "game/gamebook/MissionTags.h"

#include <gtest/gtest.h>

namespace Kelvane {
namespace {

// Only the three numeric tags can be replaced; the order of the list matters, because the
// bad-number rows rely on everything else being valid.
std::vector<std::string> Tags(std::string mission = "mission: 2", std::string levels = "levels: 3",
                              std::string items = "maxItems: 4") {
    return {"description: reach the ruins", "rewards: prestige +2", "energy: two", "time: a day",
            "difficulty: easy", mission, levels, "objective: Find the Beacon.", items};
}

TEST(MissionTagsTest, BuildsRecordWithUpperCaseTextsAndParsedNumbers) {
    auto m = BuildMissionData(Tags(), "ruins");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->description, "REACH THE RUINS");
    EXPECT_EQ(m->rewards, "PRESTIGE +2");
    EXPECT_EQ(m->energy, "TWO");
    EXPECT_EQ(m->time, "A DAY");
    EXPECT_EQ(m->difficulty, "EASY");
    EXPECT_EQ(m->index, 2);
    EXPECT_EQ(m->totalLevels, 3);
    EXPECT_EQ(m->objective, "Find the Beacon.");  // kept as written
    EXPECT_EQ(m->maxItems, 4);
    EXPECT_EQ(m->knot, "ruins");
}

TEST(MissionTagsTest, UpperCasesCyrillicAndRemovesEveryPrefixOccurrence) {
    auto tags = Tags();
    // Both prefixes are cut but the text is not trimmed, so the space before the second one
    // remains at the end of the expected result.
    tags[0] = "description: найти руины description: ";
    auto m = BuildMissionData(tags, "ruins");
    EXPECT_EQ(m->description, "НАЙТИ РУИНЫ ");
}

// Zero is allowed for maxItems, unlike levels, which must be at least 1.
TEST(MissionTagsTest, NumbersAllowSignAndSurroundingSpace) {
    auto m = BuildMissionData(Tags("mission:  +1 ", "levels: 2\t", "maxItems: 0"), "k");
    EXPECT_EQ(m->index, 1);
    EXPECT_EQ(m->totalLevels, 2);
    EXPECT_EQ(m->maxItems, 0);
}

struct BadCase {
    const char* name;
    std::vector<std::string> tags;
    const char* fragment;  // expected in the message
};

class MissionTagsBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(MissionTagsBadTest, RefusesWithMessageNamingKnot) {
    try {
        BuildMissionData(GetParam().tags, "bad_knot");
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "expected MissionTagError";
    } catch (const MissionTagError& e) {
        EXPECT_NE(std::string(e.what()).find("bad_knot"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().fragment), std::string::npos) << e.what();
    }
}

// Parsing comes before the range check: "-1" is a whole number and fails as "outside", while
// 99999999999 does not fit an int and is reported as "not a whole number". Text after the digits,
// as in "3x", is refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissionTagsBadTest,
    ::testing::Values(BadCase{"too_few_tags", {"description: x", "rewards: y"}, "nine mission tags"},
                      BadCase{"mission_not_a_number", Tags("mission: two"), "not a whole number"},
                      BadCase{"levels_trailing_text", Tags("mission: 1", "levels: 3x"), "not a whole number"},
                      BadCase{"index_out_of_range", Tags("mission: 99"), "outside"},
                      BadCase{"negative_index", Tags("mission: -1"), "outside"},
                      BadCase{"zero_levels", Tags("mission: 1", "levels: 0"), "at least 1"},
                      BadCase{"number_overflow", Tags("mission: 99999999999"), "not a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
