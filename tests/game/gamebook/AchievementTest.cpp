/*
 * Checks the text form of the achievement flags in both directions: writing a record, reading it
 * back, and reading text that is partial, damaged or deeply nested. The table-driven cases start
 * from a record with one flag set and one clear, so a read that changes nothing can be told from
 * one that clears or sets a flag. A refused read must leave both flags as they were and give a
 * reason.
 */
#include "game/gamebook/Achievement.h"

#include <gtest/gtest.h>

#include <string>

namespace Kelvane {
namespace {

TEST(AchievementTest, NewRecordSerializesElevenFalseMembersWithoutWhiteSpace) {
    // Compares the whole text, so member order and spacing are fixed too, not just the values.
    EXPECT_EQ(SerializeAchievements(Achievement{}),
              "{\"ACH_BATTLEFIELD\":false,\"ACH_CULT_PERSONALITY\":false,\"ACH_FOREVER_WAR\":false,"
              "\"ACH_FOUNDATION_LAYER\":false,\"ACH_SPACESHIP_TROOPER\":false,"
              "\"ACH_THE_CAPTAIN_ON_THE_BRIDGE\":false,\"ACH_THE_FINAL_FRONTIER\":false,"
              "\"ACH_THE_RED_PILL\":false,\"ACH_THE_SPACE_CADET\":false,\"ACH_TIME_MACHINE\":false,"
              "\"ACH_VICTORS_GAME\":false}");
}

TEST(AchievementTest, RoundTripKeepsEveryFlag) {
    Achievement a;
    a.ACH_FOREVER_WAR = true;
    a.ACH_VICTORS_GAME = true;
    Achievement b;
    ASSERT_TRUE(ReadAchievements(SerializeAchievements(a), b));
    EXPECT_EQ(a, b);
}

struct ReadCase {
    const char* name;
    std::string json;
    bool ok;
    bool battlefield;  // expected ACH_BATTLEFIELD after the read (starts true)
    bool forever;      // expected ACH_FOREVER_WAR after the read (starts false)
};

class AchievementReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AchievementReadTest, ReadsPresentMembersAndRefusesDamage) {
    const ReadCase& c = GetParam();
    Achievement a;
    // Differs from the default of false; otherwise an absent member and one reset to false would
    // look the same.
    a.ACH_BATTLEFIELD = true;
    std::string error;
    // A non-fatal check, so after a wrong result the flags are still compared and the reader's
    // reason is printed.
    EXPECT_EQ(ReadAchievements(c.json, a, &error), c.ok) << error;
    EXPECT_EQ(a.ACH_BATTLEFIELD, c.battlefield);
    EXPECT_EQ(a.ACH_FOREVER_WAR, c.forever);
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
    }
}

// In wrong_type_leaves_all the valid ACH_FOREVER_WAR comes before the bad member, yet stays false:
// nothing is applied until the whole text is accepted. The outer object counts as one level, so
// MAX_ACHIEVEMENTS_DEPTH - 1 arrays inside it just reach the limit and one more is refused. In the
// last case the escaped quote leaves the string open, so the two braces after it are still text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AchievementReadTest,
    ::testing::Values(ReadCase{"absent_members_unchanged", "{\"ACH_FOREVER_WAR\":true}", true, true, true},
                      ReadCase{"unknown_members_ignored", "{\"ACH_NOPE\":true,\"ACH_BATTLEFIELD\":false}", true, false, false},
                      ReadCase{"empty_object", "{}", true, true, false},
                      ReadCase{"truncated", "{", false, true, false},
                      ReadCase{"not_an_object", "[true]", false, true, false},
                      ReadCase{"wrong_type_leaves_all", "{\"ACH_FOREVER_WAR\":true,\"ACH_BATTLEFIELD\":1}", false, true, false},
                      ReadCase{"garbage", "\xff\xfe garbage", false, true, false},
                      // A 400 KB entry nested 200 000 deep would overflow a recursive reader.
                      ReadCase{"nested_200000_deep",
                               "{\"ACH_FOREVER_WAR\":true,\"x\":" + std::string(200000, '[') + std::string(200000, ']') + "}",
                               false, true, false},
                      ReadCase{"unclosed_deep", std::string(100000, '{'), false, true, false},
                      ReadCase{"at_the_depth_limit",
                               "{\"x\":" + std::string(MAX_ACHIEVEMENTS_DEPTH - 1, '[') +
                                   std::string(MAX_ACHIEVEMENTS_DEPTH - 1, ']') + ",\"ACH_FOREVER_WAR\":true}",
                               true, true, true},
                      ReadCase{"one_past_the_limit",
                               "{\"x\":" + std::string(MAX_ACHIEVEMENTS_DEPTH, '[') + std::string(MAX_ACHIEVEMENTS_DEPTH, ']') +
                                   ",\"ACH_FOREVER_WAR\":true}",
                               false, true, false},
                      ReadCase{"brackets_in_strings_do_not_count",
                               "{\"ACH_NOTE\":\"" + std::string(100, '[') + "\\\"{{\",\"ACH_FOREVER_WAR\":true}", true, true,
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kelvane
