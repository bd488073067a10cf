/*
 * Drives dialogue windows and fading containers through a real engine world, advancing it in fixed
 * steps and checking visibility flags, animator states and canvas group alpha. The base fixture
 * builds a world with one canvas, and a helper adds a window whose close button calls back into
 * its view. Visibility is expected to change inside the call itself, while alpha follows over
 * later steps, so each test checks the flag at once or steps first to see the animation. The
 * container fixture reuses the same world and adds a bare canvas group to fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/ui/ContainerView.h"
#include "game/ui/DialogueView.h"
#include "game/ui/WindowAnimations.h"

namespace Kelvane {
namespace {

// Sixty steps make one second: Step(30) covers 0.5 s, longer than the 0.25 given to the window
// controller, so a transition has ended by then.
constexpr double kDt = 1.0 / 60.0;

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        canvas = &engine::ui::CreateCanvas(world->scenes().activeScene(), "Canvas", {1000, 1000}, 0);
        // Matches the canvas size, so the {500, 500} used by ClickCentre is the middle of the
        // screen and of the window.
        canvas->fallbackScreenSize = {1000, 1000};
    }
    // A window: canvas group + animator with the standard controller + DialogueView, and a
    // close button inside.
    DialogueView& MakeWindow(const std::string& prefix) {
        engine::UiImage& panel = engine::ui::CreateImage(canvas->gameObject(), prefix, {0.2f, 0.2f, 0.3f, 1}, {600, 600});
        engine::GameObject& object = panel.gameObject();
        object.AddComponent<engine::CanvasGroup>();
        object.AddComponent<engine::Animator>().SetController(WindowController(prefix, 0.25f));
        auto& view = object.AddComponent<DialogueView>();
        close = &engine::ui::CreateButton(object, "Close", "X", {80, 80});
        // The handler holds a reference to the view, and the fixture has one slot for the button
        // and its subscription, so a second MakeWindow call in a test replaces both.
        closeSubscription = close->onClick.Subscribe([&view] { view.OnCloseButtonClick(); });
        return view;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }
    // Press and release each get their own step, so the button sees them in separate frames.
    void ClickCentre() {
        world->input().MoveMouse({500, 500});
        world->input().PressMouse(engine::MouseButton::Left, {500, 500});
        Step();
        world->input().ReleaseMouse(engine::MouseButton::Left, {500, 500});
        Step();
    }

    // Declared first and so destroyed last, after the subscription; the raw pointers below point
    // into objects this world owns.
    std::unique_ptr<engine::World> world;
    engine::Canvas* canvas = nullptr;
    engine::Button* close = nullptr;
    engine::Subscription closeSubscription;
};

TEST_F(WindowsTest, ShowAndHideFlipTheShowParameterAndClips) {
    DialogueView& view = MakeWindow("Options");
    auto* group = view.gameObject().GetComponent<engine::CanvasGroup>();
    Step();
    EXPECT_FALSE(view.isVisible);
    EXPECT_EQ(view.GetCurrentAnimationState(), "OptionsHidden");
    EXPECT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->interactable);

    view.Show();
    EXPECT_TRUE(view.isVisible);
    EXPECT_TRUE(view.animator->GetBool("show")) << "logical side changes in the same call";
    // Five steps are about 0.083 s, a third of 0.25, which catches the fade partway.
    Step(5);
    EXPECT_EQ(view.GetCurrentAnimationState(), "OptionsShow");
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    EXPECT_TRUE(group->interactable);
    Step(30);
    EXPECT_FLOAT_EQ(group->alpha, 1);

    view.Show();  // again: same values, no restart
    Step();
    EXPECT_FLOAT_EQ(group->alpha, 1);

    view.Hide();
    EXPECT_FALSE(view.animator->GetBool("show"));
    Step();
    // "OptionsHidden" does not contain "Hide", so this passes only while the hiding state is
    // current, not the resting one.
    EXPECT_NE(view.GetCurrentAnimationState().find("Hide"), std::string::npos);
    EXPECT_FALSE(group->blocksRaycasts);
    Step(30);
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(WindowsTest, CloseButtonHidesThenRaisesTheClassWideEventOnce) {
    DialogueView& view = MakeWindow("Gallery");
    std::vector<std::string> order;
    auto sub = DialogueView::OnCloseButtonClickEvent().Subscribe([&] {
        order.push_back(view.isVisible ? "event-while-visible" : "event-after-hide");
    });
    view.Show();
    // Lets the show transition finish before the click.
    Step(30);
    ClickCentre();  // the close button sits at the window's centre
    EXPECT_EQ(order, (std::vector<std::string>{"event-after-hide"}));
    EXPECT_FALSE(view.isVisible);
    Step(30);
    ClickCentre();
    EXPECT_EQ(order.size(), 1u) << "a hidden window's close button takes no input";
}

TEST_F(WindowsTest, WindowWithoutMachineStillTracksVisibility) {
    auto& object = engine::ui::CreateRect(canvas->gameObject(), "Bare").gameObject();
    auto& view = object.AddComponent<DialogueView>();
    view.Show();
    EXPECT_TRUE(view.isVisible);
    EXPECT_EQ(view.GetCurrentAnimationState(), "");
}

class ContainerTest : public WindowsTest {
protected:
    // The base must run first, because it creates the canvas used as parent here.
    void SetUp() override {
        WindowsTest::SetUp();
        auto& object = engine::ui::CreateRect(canvas->gameObject(), "Text").gameObject();
        group = &object.AddComponent<engine::CanvasGroup>();
        container = &object.AddComponent<ContainerView>();
    }
    engine::CanvasGroup* group = nullptr;
    ContainerView* container = nullptr;
};

TEST_F(ContainerTest, FadeInReachesOneWithEaseInOut) {
    group->alpha = 0;
    container->FadeIn(0.4f);
    EXPECT_TRUE(container->isVisible);
    std::vector<float> alphas;
    // Thirty steps are 0.5 s, past the 0.4 s fade, so the last sample is the settled value.
    for (int i = 0; i < 30; ++i) {
        Step();
        alphas.push_back(group->alpha);
    }
    EXPECT_FLOAT_EQ(alphas.back(), 1);
    // Ease in-out: slow at first, then faster.
    EXPECT_LT(alphas[2] - alphas[1], alphas[12] - alphas[11]);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
}

TEST_F(ContainerTest, ZeroLengthFadeOnlyFlipsVisibility) {
    group->alpha = 0.3f;
    container->FadeIn(0);
    Step(5);
    EXPECT_TRUE(container->isVisible);
    EXPECT_FLOAT_EQ(group->alpha, 0.3f);
    container->FadeOut(0);
    Step(5);
    EXPECT_FALSE(container->isVisible);
    EXPECT_FLOAT_EQ(group->alpha, 0.3f);
}

TEST_F(ContainerTest, ReversingMidwayStartsFromThePresentAlpha) {
    group->alpha = 0;
    container->FadeIn(0.5f);
    // 15 steps are 0.25 s, half of the fade; the wide bounds below only ensure that alpha is well
    // away from both ends before reversing.
    Step(15);
    float midway = group->alpha;
    ASSERT_GT(midway, 0.2f);
    ASSERT_LT(midway, 0.9f);
    container->FadeOut(0.5f);
    Step();
    EXPECT_NEAR(group->alpha, midway, 1e-6) << "no jump: the first step shows the start";
    // 40 steps are about 0.67 s, enough for the whole 0.5 s fade out.
    Step(40);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(container->isVisible);
}

}  // namespace
}  // namespace Kelvane
