/*
 * Checks how story text becomes page content: commands, icon lines, choice texts, picture numbers
 * and checkpoint tags. Command and display rules are tables of rows, each row becoming its own
 * named test. The calls under test are fed plain strings, so no story has to be loaded. A change
 * in matching order or trimming shows up as a failing row.
 */
#include "game/gamebook/LinePreparation.h"

#include <gtest/gtest.h>

namespace Kelvane {
namespace {

struct CommandCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    const char* raw;  // as the story produced it, before trimming
    // None means the line is left as text for the reader.
    StoryCommand expected;
    bool introPage = false;
};

class CommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, RecognisedAfterTrimmingInTableOrder) {
    const CommandCase& c = GetParam();
    // Trimming comes first because a battle command must fill the whole line: "  \t>>>BATTLE \n"
    // matches only once its padding is gone.
    EXPECT_EQ(RecognizeCommand(TrimStoryText(c.raw), c.introPage), c.expected);
}

// Two matching rules meet here. BATTLE and CREATE_CHARACTER must be the entire line, so "Go
// >>>BATTLE" is text, while MAP is found anywhere in it. When two commands share a line, the order
// of the tests decides and not their position: ">>>IMAGE:2 >>>MAP" gives Map although IMAGE stands
// first.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandTest,
    ::testing::Values(
        CommandCase{"battle_exact", ">>>BATTLE", StoryCommand::Battle},
        CommandCase{"battle_padded", "  \t>>>BATTLE \n", StoryCommand::Battle},
        CommandCase{"battle_after_text_is_text", "Go >>>BATTLE", StoryCommand::None},
        CommandCase{"map_after_text_counts", "Now >>>MAP", StoryCommand::Map},
        CommandCase{"image", ">>>IMAGE:4", StoryCommand::Image},
        CommandCase{"checkpoint", ">>>CHECKPOINT", StoryCommand::Checkpoint},
        CommandCase{"tutorial", ">>>TUTORIAL", StoryCommand::Tutorial},
        CommandCase{"secrets", ">>>SECRETS", StoryCommand::Secrets},
        CommandCase{"map_wins_over_image", ">>>IMAGE:2 >>>MAP", StoryCommand::Map},
        CommandCase{"image_wins_over_checkpoint", ">>>CHECKPOINT >>>IMAGE:3", StoryCommand::Image},
        CommandCase{"create_character_main_page_is_text", ">>>CREATE_CHARACTER", StoryCommand::None},
        CommandCase{"create_character_intro", " >>>CREATE_CHARACTER ", StoryCommand::CreateCharacter, true},
        CommandCase{"create_character_must_be_whole", "x >>>CREATE_CHARACTER", StoryCommand::None, true},
        CommandCase{"plain_text", "The ship hums.", StoryCommand::None}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
    const char* name;
    const char* text;
    LineKind kind;
    const char* shown;
    // The token as written in the story, or empty when the line has no icon.
    const char* icon;
    bool meta;
    // The intro page knows fewer tokens, so the same text can come out differently there.
    bool introPage = false;
};

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, PreparedAsThePageShowsIt) {
    const DisplayCase& c = GetParam();
    PreparedLine line = PrepareDisplayedLine(c.text, c.introPage);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.text, c.shown);
    EXPECT_EQ(line.icon, c.icon);
    EXPECT_EQ(line.meta, c.meta);
}

// A leading tab marks ordinary and meta lines; other icon lines have none. Only the chosen icon's
// token is cut: in ">>RANK_ICON>> >>META_ICON>> Both" the big icon wins and the rank token stays
// visible. In a meta line the icon is reported but its token is kept in the text.
INSTANTIATE_TEST_SUITE_P(
    Lines, DisplayTest,
    ::testing::Values(
        DisplayCase{"ordinary_gets_tab", "Hello.", LineKind::Ordinary, "\tHello.", "", false},
        DisplayCase{"empty_is_ellipsis", "", LineKind::Ordinary, "\t...", "", false},
        DisplayCase{"small_icon_token_removed", ">>ENERGY_ICON>> Energy +1", LineKind::SmallIcon, "Energy +1",
                    ">>ENERGY_ICON>>", false},
        DisplayCase{"big_icon_tested_first", ">>RANK_ICON>> >>META_ICON>> Both", LineKind::BigIcon,
                    ">>RANK_ICON>> Both", ">>META_ICON>>", false},
        DisplayCase{"achievement_icon", "You earned it >>ACH_TIME_MACHINE>> now", LineKind::BigIcon,
                    "You earned it now", ">>ACH_TIME_MACHINE>>", false},
        DisplayCase{"meta_style", ">>META>> An author's note.", LineKind::Ordinary, "\tAn author's note.", "", true},
        DisplayCase{"meta_with_icon_keeps_token", ">>META>> >>DAYS_ICON>> Day two", LineKind::SmallIcon,
                    "\t>>DAYS_ICON>> Day two", ">>DAYS_ICON>>", true},
        DisplayCase{"cyrillic_untouched", ">>YES_ICON>> Да, капитан.", LineKind::SmallIcon, "Да, капитан.",
                    ">>YES_ICON>>", false},
        DisplayCase{"intro_knows_only_meta_icon", ">>ACH_TIME_MACHINE>> x", LineKind::Ordinary,
                    "\t>>ACH_TIME_MACHINE>> x", "", false, true},
        DisplayCase{"intro_small_icons", ">>NO_ICON>> No.", LineKind::SmallIcon, "No.", ">>NO_ICON>>", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The result stays a string, so the zeros of "007" survive. A command without digits falls back to
// picture "1".
TEST(RegexPictureTest, FirstRunOfDigitsOrOne) {
    EXPECT_EQ(RegexPicture(">>>IMAGE:12"), "12");
    EXPECT_EQ(RegexPicture(">>>IMAGE:3 then 45"), "3");
    EXPECT_EQ(RegexPicture(">>>IMAGE:"), "1");
    EXPECT_EQ(RegexPicture(">>>IMAGE:007"), "007");
}

TEST(ChoiceTextTest, MarkersRemovedAndDisabledByZero) {
    auto a = PrepareChoiceText("  <0>Locked door ");
    EXPECT_EQ(a.text, "Locked door");
    EXPECT_TRUE(a.disabled);
    auto b = PrepareChoiceText("Open <1>it<1>");
    EXPECT_EQ(b.text, "Open it");
    EXPECT_FALSE(b.disabled);
    // One pass, as a plain replace: what two removals join stays, and many markers cost
    // time in proportion to the text.
    EXPECT_EQ(RemoveAll("<<1>1>", "<1>"), "<1>");
    // 400,000 characters go in and 100,000 come out; removal that shifts the tail for each marker
    // would make this test crawl.
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "<1>x";
    EXPECT_EQ(PrepareChoiceText(many).text, std::string(100000, 'x'));
}

// At least two tags are needed, and the first must be an int from end to end: "12a" and " 12" are
// refused, and 2147483648 is one past the largest 32-bit value. An empty label is accepted and
// further tags are ignored.
TEST(CheckpointTagsTest, IdAndLabelOrNothing) {
    using Tags = std::vector<std::string>;
    struct Row {
        Tags tags;
        std::optional<int> id;
        const char* label;
    };
    const Row rows[] = {
        {{"12", "Arrival"}, 12, "Arrival"},
        {{"-3", "Back", "extra"}, -3, "Back"},
        {{"2147483647", ""}, 2147483647, ""},
        {{"2147483648", "Too big"}, std::nullopt, ""},
        {{"12a", "Label"}, std::nullopt, ""},
        {{" 12", "Label"}, std::nullopt, ""},
        {{"", "Label"}, std::nullopt, ""},
        {{"12"}, std::nullopt, ""},
        {{}, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        const auto got = ParseCheckpointTags(row.tags);
        // One row has no tags at all, so the message must not index the first one. Stopping on a
        // mismatch also ensures that row.id holds a value when it is read below.
        ASSERT_EQ(got.has_value(), row.id.has_value()) << (row.tags.empty() ? "" : row.tags[0]);
        if (got) {
            EXPECT_EQ(got->id, *row.id);
            EXPECT_EQ(got->label, row.label);
        }
    }
}

}  // namespace
}  // namespace Kelvane
