/*
 * Drives a ScrollPhysics through drags, wheel turns and fixed time steps and checks where the
 * content ends up. Area sets 1000 units of content in a 200 unit view, so resting positions run
 * from 0 at the top to 800 at the end. Fling plays a whole gesture: begin, then a finger position
 * and a step per frame, then release. Further Step calls let the content coast, spring back or
 * stay put, depending on the movement mode and the inertia setting.
 */
#include "engine/widgets/ScrollPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr float kDt = 1.f / 60.f;

ScrollPhysics Area(ScrollMovement movement = ScrollMovement::Elastic) {
    ScrollDef def;
    def.movement = movement;
    ScrollPhysics s(def);
    s.SetSizes(1000, 200);  // max position 800
    return s;
}

// Drags by `distance` over `frames` frames, then releases.
void Fling(ScrollPhysics& s, float distance, int frames) {
    s.BeginDrag(0);
    for (int i = 1; i <= frames; ++i) {
        // Drag takes the finger's position, not the change since the last call: 100 over 5 frames
        // passes 20, 40, 60, 80 and 100. The Step after each gives the motion a duration, here
        // 1200 units per second.
        s.Drag(distance * static_cast<float>(i) / static_cast<float>(frames));
        s.Step(kDt);
    }
    s.EndDrag();
}

TEST(ScrollPhysics, DragMovesContentWithFingerInsideBounds) {
    auto s = Area();
    s.BeginDrag(100);
    // The content follows the distance from the starting point, 250 - 100 = 150, at once and
    // without a Step; back at 100 it is 0 again.
    s.Drag(250);
    EXPECT_FLOAT_EQ(s.Position(), 150);
    s.Drag(100);
    EXPECT_FLOAT_EQ(s.Position(), 0);
}

TEST(ScrollPhysics, FlingCoastsThenStopsInsideBounds) {
    auto s = Area();
    Fling(s, 100, 5);  // 100 units in 5 frames: a brisk upward fling
    float released = s.Position();
    ASSERT_GT(s.Velocity(), 100);
    s.Step(kDt);
    EXPECT_GT(s.Position(), released) << "inertia keeps the content moving after release";
    float previousVelocity = s.Velocity();
    for (int i = 0; i < 30; ++i) s.Step(kDt);
    EXPECT_LT(s.Velocity(), previousVelocity) << "velocity decays";
    for (int i = 0; i < 600; ++i) s.Step(kDt);
    // An exact comparison: after these ten seconds the velocity must be zero itself, not merely
    // small.
    EXPECT_EQ(s.Velocity(), 0);
    EXPECT_GT(s.Position(), released);
    EXPECT_LE(s.Position(), s.MaxPosition());
}

TEST(ScrollPhysics, WithoutInertiaReleaseStopsDead) {
    auto s = Area();
    s.Def().inertia = false;
    Fling(s, 100, 5);
    float released = s.Position();
    for (int i = 0; i < 10; ++i) s.Step(kDt);
    EXPECT_FLOAT_EQ(s.Position(), released);
}

TEST(ScrollPhysics, ElasticOverdragResistsAndSpringsBack) {
    auto s = Area();
    s.BeginDrag(0);
    s.Drag(-300);  // pull the top down by 300
    EXPECT_LT(s.Position(), 0);
    EXPECT_GT(s.Position(), -300) << "rubber band: less than the finger moved";
    EXPECT_LT(s.Position(), -60);
    s.EndDrag();
    for (int i = 0; i < 120; ++i) s.Step(kDt);
    // Against 0 this comparison leaves practically no tolerance, so the spring has to settle on
    // the bound within two seconds.
    EXPECT_FLOAT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Velocity(), 0);
}

TEST(ScrollPhysics, FlingPastBottomReturnsToBottomWithoutOvershoot) {
    auto s = Area();
    // From 780 the finger path leads to 800, 820 and 840, so the release happens beyond the end at
    // 800.
    s.SetPosition(780);
    Fling(s, 60, 3);
    // A sentinel that survives only if no step lands short of the end.
    float minSeen = 1e9f;
    for (int i = 0; i < 240; ++i) {
        s.Step(kDt);
        if (s.Position() < s.MaxPosition()) minSeen = std::min(minSeen, s.Position());
    }
    EXPECT_FLOAT_EQ(s.Position(), 800);
    EXPECT_EQ(minSeen, 1e9f) << "the spring never pulls the content back past the end";
}

struct ClampRow {
    const char* name;
    float start;
    float drag;  // finger movement
    float expected;
};

TEST(ScrollPhysics, ClampedMovementNeverLeavesBounds) {
    const ClampRow rows[] = {
        {"AboveTop", 100, -500, 0},
        {"BelowBottom", 700, 500, 800},
        {"Inside", 300, 50, 350},
    };
    for (const auto& row : rows) {
        auto s = Area(ScrollMovement::Clamped);
        s.SetPosition(row.start);
        s.BeginDrag(0);
        s.Drag(row.drag);
        s.Step(kDt);
        s.EndDrag();
        // Checked before the coasting steps, because the Inside row may drift on from 350 and then
        // has just its bounds tested.
        EXPECT_FLOAT_EQ(s.Position(), row.expected) << row.name;
        for (int i = 0; i < 60; ++i) s.Step(kDt);
        EXPECT_GE(s.Position(), 0) << row.name;
        EXPECT_LE(s.Position(), 800) << row.name;
    }
}

TEST(ScrollPhysics, WheelScrollsBySensitivity) {
    auto s = Area(ScrollMovement::Clamped);
    s.Def().wheelSensitivity = 32;
    s.Wheel(-2);  // towards the user: down the content
    EXPECT_FLOAT_EQ(s.Position(), 64);
    // Five notches ask for 160 units up from 64; the resulting -96 is clamped to 0.
    s.Wheel(5);
    EXPECT_FLOAT_EQ(s.Position(), 0);
}

TEST(ScrollPhysics, NormalizedPosition) {
    auto s = Area();
    EXPECT_FLOAT_EQ(s.NormalizedPosition(), 1);
    s.SetNormalizedPosition(0);
    EXPECT_FLOAT_EQ(s.Position(), 800);
    // The scale runs from 1 at the top to 0 at the end, so 0.25 means (1 - 0.25) x 800 = 600.
    s.SetNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(s.Position(), 600);
    EXPECT_FLOAT_EQ(s.NormalizedPosition(), 0.25f);

    s.SetSizes(100, 200);  // content fits: nothing to scroll
    EXPECT_EQ(s.MaxPosition(), 0);
    s.SetNormalizedPosition(0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(ScrollPhysics, ContentThatFitsSpringsBackToTop) {
    auto s = Area();
    s.SetSizes(100, 200);
    s.BeginDrag(0);
    // Even with no scroll range, an elastic area gives way to the finger and returns after
    // release.
    s.Drag(80);
    s.EndDrag();
    EXPECT_GT(s.Position(), 0);
    for (int i = 0; i < 120; ++i) s.Step(kDt);
    EXPECT_FLOAT_EQ(s.Position(), 0);
}

}  // namespace
}  // namespace engine
