// The line widget's fade and completion notification, the icon lookup, the choice view's
// start state.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/widgets/CanvasGroup.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UiImage.h"
#include "game/story/StoryWidgets.h"

namespace Kelvane {
namespace {

class StoryWidgetsTest : public ::testing::Test {
protected:
    // Quiet() is static because it runs in the initializer list, before the fixture's own members
    // exist.
    StoryWidgetsTest() : world(Quiet()) {}
    static engine::WorldDef Quiet() {
        engine::WorldDef def;
        def.logToStderr = false;
        return def;
    }
    // The CanvasGroup goes on before the StoryTextView, and the subscription is made before the
    // first step, so a notification during that step would be counted. Tests rely on completions
    // still being 0 on return, even for a line that starts at alpha 1.
    StoryTextView& MakeLine(float alpha) {
        engine::GameObject& object = world.CreateObject("Line");
        object.AddComponent<engine::CanvasGroup>().alpha = alpha;
        auto& line = object.AddComponent<StoryTextView>();
        subscription = line.PrintCompleted().Subscribe([this] { ++completions; });
        world.Step(DT);
        return line;
    }
    float Alpha(StoryTextView& line) { return line.gameObject().GetComponent<engine::CanvasGroup>()->alpha; }
    static constexpr double DT = 1.0 / 60.0;
    engine::World world;
    // Holds one handle, so a second MakeLine in the same test would replace the first line's
    // subscription. Declared after world, it is destroyed before it.
    engine::Subscription subscription;
    int completions = 0;
};

// The 0.001 s fade is shorter than one 1/60 s frame, yet FadeIn itself reports nothing; the
// notification waits for the next step. The two extra steps would expose a repeated report.
TEST_F(StoryWidgetsTest, AQuickFadeCompletesOnTheNextFrameExactlyOnce) {
    StoryTextView& line = MakeLine(0);
    line.FadeIn(0.001f);
    EXPECT_EQ(completions, 0);
    world.Step(DT);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Alpha(line), 1.0f);
    world.Step(DT);
    world.Step(DT);
    EXPECT_EQ(completions, 1);
}

TEST_F(StoryWidgetsTest, ASlowFadeCompletesOnTheFrameItEnds) {
    StoryTextView& line = MakeLine(0);
    line.FadeIn(0.5f);
    int frames = 0;
    // The cap of 100 frames ends the loop if completion never comes, and the frame count check
    // below then fails instead of the test hanging.
    while (completions == 0 && frames < 100) {
        world.Step(DT);
        ++frames;
        if (completions == 0) {
            EXPECT_LT(Alpha(line), 1.0f);
        }
    }
    EXPECT_NEAR(frames, 30, 1);  // 0.5 s of 1/60 s frames
    world.Step(DT);
    EXPECT_EQ(completions, 1);
}

// Completion is tied to a reported alpha of 1. A fade out from 1 reports its start value on the
// first step and so notifies once; the second step reports less than 1 and adds nothing.
TEST_F(StoryWidgetsTest, CompletionFollowsTheReportedAlphaNotTheDirection) {
    StoryTextView& line = MakeLine(1);
    line.FadeOut(0.2f);
    world.Step(DT);  // the first step reports the start value, 1
    EXPECT_EQ(completions, 1);
    world.Step(DT);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(Alpha(line), 1.0f);
}

// No world step runs between the calls, so Skip must set alpha and notify by itself. The second
// call starts at alpha 1 and still counts, giving 2.
TEST_F(StoryWidgetsTest, SkipShowsTheLineAndReportsEvenWhenAlreadyComplete) {
    StoryTextView& line = MakeLine(0.3f);
    line.Skip();
    EXPECT_EQ(Alpha(line), 1.0f);
    line.Skip();
    EXPECT_EQ(completions, 2);
}

TEST_F(StoryWidgetsTest, SetIconAppliesTheMatchingPictureOrLeavesTheTemplates) {
    engine::GameObject& object = world.CreateObject("Meta");
    auto& icon = object.CreateChild("Icon").AddComponent<engine::UiImage>();
    icon.sprite = "template.png";
    auto& view = object.AddComponent<StoryTextMetaView>();
    view.icon = &icon;
    // Keys are stored bare, while a label passed to SetIcon wraps the name in ">>" on both sides.
    // The duplicate ENERGY_ICON entry makes the order of the list matter.
    view.icons_db = {{"META_ICON", "meta.png"}, {"ENERGY_ICON", "energy.png"}, {"ENERGY_ICON", "energy2.png"}};
    view.SetIcon(">>NO_SUCH_ICON>>");
    EXPECT_EQ(icon.sprite, "template.png");
    view.SetIcon("META_ICON");  // a name without its markers is no label
    EXPECT_EQ(icon.sprite, "template.png");
    view.SetIcon(">>ENERGY_ICON>>");
    EXPECT_EQ(icon.sprite, "energy2.png") << "every match applies; the last wins";
}

TEST_F(StoryWidgetsTest, ANewChoiceIsInvisibleAndInert) {
    engine::GameObject& object = world.CreateObject("Choice");
    object.AddComponent<engine::CanvasGroup>();
    object.AddComponent<engine::UiImage>();
    object.AddComponent<engine::Button>();
    // The choice goes on after its three companions, and its button pointer is already usable here
    // without a step.
    auto& choice = object.AddComponent<ChoiceView>();
    EXPECT_EQ(choice.alpha(), 0.0f);
    EXPECT_FALSE(choice.button->interactable);
    choice.FadeIn(0.5f);
    // A 0.5 s fade needs about 30 frames, so 40 leave a margin for the frame on which it ends.
    for (int i = 0; i < 40; ++i) world.Step(DT);
    EXPECT_EQ(choice.alpha(), 1.0f);
}

}  // namespace
}  // namespace Kelvane
