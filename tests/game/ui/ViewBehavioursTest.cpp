/*
 * Checks small view components against a real world and canvas: alpha pulsers, switches for canvas
 * group input, a canvas scaling rule and the cursor picture. The fixture builds a fresh world for
 * each test. Most tests set a component's public fields, step the world and read the result from
 * the widget it drives. The pulse table and the aspect rule are instead called directly, which
 * keeps frame time out of those numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/widgets/UiFactory.h"
#include "game/ui/CursorManager.h"
#include "game/ui/ViewBehaviours.h"

namespace Kelvane {
namespace {

class BehavioursTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WorldDef def;
        def.logToStderr = false;
        world = std::make_unique<engine::World>(def);
        canvas = &engine::ui::CreateCanvas(world->scenes().activeScene(), "Canvas", {1000, 1000}, 0);
    }
    void Step(int frames, double dt) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    std::unique_ptr<engine::World> world;
    // Points into the world, which owns the canvas, so it is valid only as long as the world
    // lives.
    engine::Canvas* canvas = nullptr;
};

struct PulseRow {
    const char* name;
    float speed;
    float seconds;   // stepped in 0.05 s frames
    float expected;  // alpha afterwards
};

TEST_F(BehavioursTest, GraphicPulserFollowsTheCurveAtItsSpeed) {
    const PulseRow rows[] = {
        {"HalfCycleIsPeak", 1, 0.5f, 1.0f},
        {"FullCycleBackToHalf", 1, 1.0f, 0.5f},
        {"DoubleSpeedQuarterSecondIsPeak", 2, 0.25f, 1.0f},
        {"QuarterCycleOnTheSlope", 1, 0.25f, 0.75f},
        {"ZeroSpeedHoldsPhase", 0, 1.0f, 0.5f},
    };
    for (const auto& row : rows) {
        engine::UiImage& image = engine::ui::CreateImage(canvas->gameObject(), row.name, {0.2f, 0.4f, 0.6f, 1});
        auto& pulser = image.gameObject().AddComponent<GraphicPulser>();
        pulser.graphic = &image;
        pulser.speed = row.speed;
        // Rounds instead of truncating, since a float quotient such as 0.25 / 0.05 may land just
        // under 5 and lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(row.seconds / 0.05f)); ++i) pulser.Pulse(0.05f);
        EXPECT_NEAR(image.color.a, row.expected, 1e-4) << row.name;
        EXPECT_FLOAT_EQ(image.color.g, 0.4f) << "rgb kept";
        world->Destroy(image.gameObject());
    }
}

TEST_F(BehavioursTest, PulserRunsFromFrameTimeAndKeepsSignOfNegativePhase) {
    // The pulser keeps a pointer to this local, so the world must not be stepped once it goes out
    // of scope.
    engine::UiColor sprite{1, 1, 1, 1};
    auto& object = world->CreateObject("Sprite");
    auto& pulser = object.AddComponent<SpriteRendererPulser>();
    pulser.color = &sprite;
    Step(30, 1.0 / 60.0);  // half a second
    EXPECT_NEAR(sprite.a, 1.0f, 1e-3);
    pulser.timer = -0.25f;  // fmod keeps the sign: curve at -0.25 holds the first key
    // Zero speed keeps Pulse from moving the phase, so the result is the curve at -0.25 alone: the
    // first key's 0.5.
    pulser.speed = 0;
    EXPECT_NEAR(pulser.Pulse(0.1f), 0.5f, 1e-6);
}

TEST_F(BehavioursTest, OpacityEnablerUsesAStrictThreshold) {
    auto& object = engine::ui::CreateRect(canvas->gameObject(), "Panel").gameObject();
    auto& group = object.AddComponent<engine::CanvasGroup>();
    auto& enabler = object.AddComponent<CanvasGroupOpacityInteractionEnabler>();
    struct Row {
        float threshold, alpha;
        bool expected;
    };
    // Alpha must be above the threshold, so 0.5 against 0.5 is off and 0.51 is on. The expected
    // value flips from row to row, so each row needs a real change on the shared group and cannot
    // pass on leftovers.
    const Row rows[] = {{0, 0, false}, {0, 0.001f, true}, {0.5f, 0.5f, false}, {0.5f, 0.51f, true}};
    for (const auto& row : rows) {
        enabler.alphaThreshold = row.threshold;
        group.alpha = row.alpha;
        Step(1, 1.0 / 60.0);
        EXPECT_EQ(group.interactable, row.expected) << row.threshold << " " << row.alpha;
        EXPECT_EQ(group.blocksRaycasts, row.expected) << row.threshold << " " << row.alpha;
    }
    enabler.interactable = false;  // only the blocking flag is driven now
    // Set to true while alpha 0 would call for false, so the checks can tell a flag left alone
    // from one still driven.
    group.interactable = true;
    group.alpha = 0;
    Step(1, 1.0 / 60.0);
    EXPECT_TRUE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
}

// The flags are cleared again on each step, not just at the start, so turning input on elsewhere
// lasts until the next frame at most.
TEST_F(BehavioursTest, InteractionEnablerKeepsInputOffWhatever) {
    auto& object = engine::ui::CreateRect(canvas->gameObject(), "Panel").gameObject();
    auto& group = object.AddComponent<engine::CanvasGroup>();
    object.AddComponent<InteractionEnabler>();
    Step(1, 1.0 / 60.0);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
    group.interactable = true;  // someone else turns it on between frames
    Step(1, 1.0 / 60.0);
    EXPECT_FALSE(group.interactable);
}

TEST(CanvasEventsHelper, AspectRuleAtTheEdges) {
    const float sevenByFive = 7.0f / 5.0f;  // the float nearest 1.4 lies just below the double 1.4
    struct Row {
        const char* name;
        float aspect;
        bool widthMatch;
    };
    // The limit is 1.4 inclusive, tested on both sides: 7/5 as a float still prefers width, and
    // the very next float above it does not.
    const Row rows[] = {
        {"FourByThree", 4.0f / 3.0f, true},
        {"SixteenByNine", 16.0f / 9.0f, false},
        {"SevenByFive", sevenByFive, true},
        {"NextFloatAbove", std::nextafter(sevenByFive, 2.0f), false},
        {"Portrait", 9.0f / 16.0f, true},
    };
    for (const auto& row : rows) EXPECT_EQ(CanvasEventsHelper::PrefersWidthMatch(row.aspect), row.widthMatch) << row.name;
}

TEST_F(BehavioursTest, CanvasEventsHelperSetsMatchOnSquareScreens) {
    struct Row {
        engine::Vector2 screen;
        float expectedMatch;
    };
    const Row rows[] = {{{1024, 768}, 0}, {{1920, 1080}, 1}, {{1400, 1000}, 0}};
    for (const auto& row : rows) {
        auto& c = engine::ui::CreateCanvas(world->scenes().activeScene(), "C", {1080, 1920}, 1);
        // Must be set before the helper is added, because the scaler is read straight afterwards
        // with no step in between. Preferring width gives a match of 0, otherwise 1: 1024 / 768 is
        // about 1.33 and gives 0, 1920 / 1080 is about 1.78 and gives 1.
        c.fallbackScreenSize = row.screen;
        auto* scaler = c.gameObject().GetComponent<engine::CanvasScaler>();
        c.gameObject().AddComponent<CanvasEventsHelper>();
        EXPECT_EQ(scaler->matchWidthOrHeight, row.expectedMatch) << row.screen.x << "x" << row.screen.y;
    }
}

TEST_F(BehavioursTest, CursorManagerSwitchesPictures) {
    auto& object = world->CreateObject("Cursor");
    auto& cursor = object.AddComponent<CursorManager>();
    // The pictures are assigned after the component is added, and the first step then shows the
    // normal one.
    cursor.normalCursor = "ui/cursor.png";
    cursor.restrictedCursor = "ui/cursor_restricted.png";
    Step(1, 1.0 / 60.0);
    EXPECT_EQ(cursor.currentCursor(), "ui/cursor.png");
    cursor.UpdateCursor(CursorType::Restricted);
    EXPECT_EQ(cursor.currentCursor(), "ui/cursor_restricted.png");
    // Starting from the restricted picture shows that this value actively selects the normal one
    // and is not just ignored.
    cursor.UpdateCursor(static_cast<CursorType>(7));
    EXPECT_EQ(cursor.currentCursor(), "ui/cursor.png");
}

}  // namespace
}  // namespace Kelvane
