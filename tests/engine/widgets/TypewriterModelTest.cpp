/*
 * Steps a TypewriterModel through time and checks how many characters are visible and when
 * completion is reported. Start loads a text and hides it, each Step adds time and returns true on
 * the step that shows the last character, and Skip jumps to the end. Start may be called again at
 * any point of the reveal.
 */
#include "engine/widgets/TypewriterModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

struct PaceRow {
    const char* name;
    const char* text;
    float dt;
    std::vector<int> visibleAfterEachStep;  // last entry is the completing step
};

class TypewriterPacing : public ::testing::TestWithParam<PaceRow> {};

TEST_P(TypewriterPacing, RevealsAtDefaultPace) {
    const auto& row = GetParam();
    TypewriterModel model;
    model.Start(row.text);
    EXPECT_EQ(model.Visible(), 0);
    for (size_t i = 0; i < row.visibleAfterEachStep.size(); ++i) {
        bool done = model.Step(row.dt);
        EXPECT_EQ(model.Visible(), row.visibleAfterEachStep[i]) << "step " << i + 1;
        EXPECT_EQ(done, i + 1 == row.visibleAfterEachStep.size()) << "step " << i + 1;
    }
    EXPECT_FALSE(model.Running());
    EXPECT_FALSE(model.Step(row.dt)) << "completion is reported once";
}

// The first character is due at time 0, so a 0.02 s step shows two. In PauseAfterPeriod, 'b' is
// due at 0.02 + 0.16 = 0.18 s; steps of 0.04 reach 0.16 on the fourth and 0.20 on the fifth.
const PaceRow kPaceRows[] = {
    // One character per 0.02 s frame; the first appears on the first step.
    {"OnePerFrame", "abcd", 0.02f, {2, 3, 4}},
    {"SmallFrames", "abc", 0.01f, {1, 2, 2, 3}},
    // After '.' the next character waits 0.16 s.
    {"PauseAfterPeriod", "a.b", 0.04f, {2, 2, 2, 2, 3}},
    {"CommaAndBang", ",!", 0.16f, {2}},
    {"CyrillicCountsCodePoints", "жук", 0.02f, {2, 3}},
    {"EmptyCompletesOnFirstStep", "", 0.02f, {0}},
    {"BigFrameRevealsAll", "hello, world", 10.f, {12}},
};

INSTANTIATE_TEST_SUITE_P(Pace, TypewriterPacing, ::testing::ValuesIn(kPaceRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypewriterModel, SkipShowsAllAndReportsWhetherItWasTyping) {
    TypewriterModel model;
    model.Start("long text");
    model.Step(0.02f);
    EXPECT_TRUE(model.Skip());
    EXPECT_EQ(model.Visible(), model.Total());
    EXPECT_FALSE(model.Running());
    EXPECT_FALSE(model.Skip());
    // After a skip, Step reports no completion; the caller learns of it from the result of Skip.
    EXPECT_FALSE(model.Step(0.02f));
}

TEST(TypewriterModel, RestartResetsTheReveal) {
    TypewriterModel model;
    model.Start("abc");
    model.Step(1);
    model.Start("xy");
    EXPECT_EQ(model.Visible(), 0);
    EXPECT_TRUE(model.Running());
    TypewriterPace slow{0.5f, 1};
    model.Start("xy", slow);
    // With 0.5 s per character, 'y' is due at 0.5: the steps add up to 0.25, 0.45 and then 0.5,
    // which completes the text.
    model.Step(0.25f);
    EXPECT_EQ(model.Visible(), 1);
    EXPECT_FALSE(model.Step(0.2f));
    EXPECT_TRUE(model.Step(0.05f));
}

}  // namespace
}  // namespace engine
