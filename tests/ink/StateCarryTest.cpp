// A state played on one build of a story, carried over to an edited build: kept as it is
// when its places and variables still exist, otherwise restarted at the nearest knot.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ink/StateCarry.h"
#include "ink/Story.h"

namespace fs = std::filesystem;
using Kelvane::InkTest::ReadText;

namespace {

std::string Compiled(const std::string& name) {
    return ReadText((fs::path(INK_CASES_DIR) / "carry" / (name + ".json")).string());
}

// Played on the first build: through the gate, sat down by the fire (gold 4, mood warm),
// waiting at "Walk on".
std::string StateByTheFire() {
    ink::Story story(Compiled("before"));
    story.ContinueMaximally();
    story.ChooseChoiceIndex(0);
    story.ContinueMaximally();
    story.ChooseChoiceIndex(0);
    EXPECT_EQ(story.ContinueMaximally(), "You sit by the fire.\n");
    EXPECT_EQ(story.GetVariable("gold").AsInt(), 4);
    EXPECT_EQ(story.GetVariable("mood").ToString(), "warm");
    return story.StateToJson();
}

struct CarryCase {
    const char* edit;          // tests/ink/carry/NAME.ink
    bool carried;
    const char* gonePath;
    const char* goneVariable;
    const char* restartedAt;
    const char* next;          // what the story shows next (after "Walk on" when carried)
};

const CarryCase CARRY_CASES[] = {
    {"text_edit", true, "", "", "", "The road runs far to the north.\n"},
    {"stitch_gone", false, "camp.fire", "", "camp", "The camp fire is out.\n"},
    {"knot_gone", false, "camp.fire", "", "gate", "At the gate, again.\n"},
    {"variable_gone", false, "", "mood", "camp.fire", "You sit by the fire.\n"},
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.edit; }

class StateCarryTest : public testing::TestWithParam<CarryCase> {};

TEST_P(StateCarryTest, KeepsWhatStillExists) {
    const CarryCase& c = GetParam();
    const std::string state = StateByTheFire();
    ink::Story edited(Compiled(c.edit));

    const ink::StateFit fit = ink::CheckStateFits(edited, state);
    EXPECT_EQ(fit.Fits(), c.carried);
    EXPECT_EQ(fit.gonePath, c.gonePath);
    EXPECT_EQ(fit.goneVariable, c.goneVariable);

    // The knots the reader made choices in, oldest first, as the game records them.
    const ink::CarryOutcome outcome = ink::CarryStateOver(edited, state, {"gate", "camp"});
    EXPECT_EQ(outcome.carried, c.carried);
    EXPECT_EQ(outcome.restartedAt, c.restartedAt);
    // The variables the story still has keep their played values either way.
    EXPECT_EQ(edited.GetVariable("gold").AsInt(), 4);
    if (c.carried) {
        ASSERT_EQ(edited.CurrentChoices().size(), 1u);
        EXPECT_EQ(edited.CurrentChoices()[0].text, "Walk on");
        edited.ChooseChoiceIndex(0);
    } else {
        EXPECT_TRUE(edited.CurrentChoices().empty()) << "the old choices are dropped with the place";
    }
    EXPECT_EQ(edited.Continue(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Edits, StateCarryTest, testing::ValuesIn(CARRY_CASES),
                         [](const testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.edit); });

TEST(StateCarry, WithoutAHistoryAGoneKnotRestartsAtTheBeginning) {
    ink::Story edited(Compiled("knot_gone"));
    const ink::CarryOutcome outcome = ink::CarryStateOver(edited, StateByTheFire());
    EXPECT_EQ(outcome.fit.gonePath, "camp.fire");
    EXPECT_EQ(outcome.restartedAt, "");
    EXPECT_EQ(edited.Continue(), "At the gate, again.\n");
    EXPECT_EQ(edited.GetVariable("gold").AsInt(), 4);
}

TEST(StateCarry, UnreadableStateThrowsAndLeavesTheStory) {
    ink::Story story(Compiled("before"));
    EXPECT_EQ(story.Continue(), "At the gate.\n");
    const std::string before = story.StateToJson();
    EXPECT_FALSE(ink::CheckStateFits(story, "{not json").Fits());
    EXPECT_THROW(ink::CarryStateOver(story, "{not json"), ink::StoryError);
    EXPECT_EQ(story.StateToJson(), before);
}

}  // namespace
