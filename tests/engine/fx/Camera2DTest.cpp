// The 2D camera and its look-ahead extension in a World, stepped with injected frame times.
#include "engine/fx/Camera2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/fx/LookAhead.h"

namespace {

using engine::Camera2D;
using engine::Vector2;

constexpr double DT = 1.0 / 60.0;

// The look-ahead starts disabled, so a test sees plain following until it enables it. Both
// components sit on one object in the world.
class Camera2DTest : public ::testing::Test {
protected:
    Camera2DTest() : world_(Def()) {
        auto& object = world_.CreateObject("Camera");
        camera = &object.AddComponent<Camera2D>();
        look = &object.AddComponent<engine::LookAhead>();
        look->SetEnabled(false);
        // The lambda reads the fixture's field at each call, so a test moves the aim just by
        // assigning to target.
        camera->target = [this] { return std::optional<Vector2>(target); };
        // A 10 x 10 world seen 6 x 4 units at a time, 50 pixels a unit.
        camera->bounds = engine::WorldBounds{0, 0, 10, 10};
        camera->SetViewport({100, 50, 300, 200}, 50);
    }
    static engine::WorldDef Def() {
        engine::WorldDef def;
        def.logToStderr = false;
        return def;
    }
    // Steps whole frames. Adding 0.5 before the cast rounds to the nearest count, so 0.2 seconds
    // is 12 frames even if the division lands just below 12, and StepSeconds(DT) is exactly one.
    void StepSeconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT + 0.5); ++i) world_.Step(DT);
    }

    engine::World world_;
    // Raw pointers to components that live in world_. After world_ destroys one, its pointer must
    // not be used again.
    Camera2D* camera = nullptr;
    engine::LookAhead* look = nullptr;
    Vector2 target{5, 5};
};

// The first step must land exactly on the aim, hence the exact comparison. After that the aim
// moves one unit, and x may neither fall back nor pass 6 in any of the 60 frames.
TEST_F(Camera2DTest, ItJumpsToItsFirstAimThenFollowsSmoothlyWithoutOvershoot) {
    StepSeconds(DT);
    EXPECT_EQ(camera->position(), (Vector2{5, 5}));
    target = {6, 5};
    float last = 5;
    for (int i = 0; i < 60; ++i) {
        world_.Step(DT);
        const float x = camera->position().x;
        EXPECT_GE(x, last) << "frame " << i;
        EXPECT_LE(x, 6.0f) << "never past the target";
        // After the third frame less than half of the one-unit move may be done.
        if (i == 2) {
            EXPECT_LT(x, 5.5f) << "not at once";
        }
        last = x;
    }
    EXPECT_NEAR(camera->position().x, 6.0f, 1e-3f) << "there within a second";
}

TEST_F(Camera2DTest, TheViewStaysInsideTheBoundsAndCentresWhereTheyAreNarrower) {
    struct Row {
        Vector2 target, expected;
    };
    // The view is 6 x 4, so its centre can go from 3 to 7 across and from 2 to 8 up. A target at
    // -5 is therefore held at 3.
    const Row rows[] = {
        {{0, 0}, {3, 2}},     // the bottom-left corner: half the view in from each edge
        {{10, 10}, {7, 8}},   // the top-right corner
        {{-5, 5}, {3, 5}},    // off the bounds
        {{5, 5}, {5, 5}},     // free
    };
    for (const Row& row : rows) {
        target = row.target;
        // The camera starts each row where the last one left it, so it gets two seconds to settle.
        StepSeconds(2.0);
        EXPECT_NEAR(camera->position().x, row.expected.x, 1e-3f) << row.target.x << "," << row.target.y;
        EXPECT_NEAR(camera->position().y, row.expected.y, 1e-3f) << row.target.x << "," << row.target.y;
    }
    // A bound narrower than the view (3 wide for a 6-wide view): the middle, wherever the target.
    camera->bounds = engine::WorldBounds{0, 0, 3, 10};
    target = {0, 5};
    StepSeconds(2.0);
    EXPECT_NEAR(camera->position().x, 1.5f, 1e-3f);
    EXPECT_EQ(camera->MinPosition().x, camera->MaxPosition().x);
}

TEST_F(Camera2DTest, WorldAndScreenPositionsMapBothWays) {
    StepSeconds(DT);
    // The camera's centre is the viewport's centre; y runs up in the world, down on screen.
    EXPECT_EQ(camera->WorldToScreen(5, 5), (engine::PointF{250, 150}));
    // One unit right and one up from the centre: 250 + 50 = 300 and 150 - 50 = 100.
    EXPECT_EQ(camera->WorldToScreen(6, 6), (engine::PointF{300, 100}));
    const Vector2 back = camera->ScreenToWorld(300, 100);
    EXPECT_EQ(back, (Vector2{6, 6}));
}

TEST_F(Camera2DTest, TheLookAheadPushesTheAimWhileEnabledAndReversesSmoothly) {
    StepSeconds(DT);
    look->SetEnabled(true);
    // The target stays at (5, 5), so the camera settles at target plus influence: 5 + 2 = 7 up.
    // That is inside the 2 to 8 range, so the bounds don't hide the offset.
    StepSeconds(1.0);
    EXPECT_NEAR(look->influence().x, 0.105f, 1e-2f);
    EXPECT_NEAR(look->influence().y, 2.0f, 1e-2f);
    EXPECT_NEAR(camera->position().y, 7.0f, 1e-2f) << "the aim, two units up";
    EXPECT_NEAR(camera->position().x, 5.105f, 1e-2f);

    look->direction = -1;  // any value but 1 looks down
    world_.Step(DT);
    EXPECT_GT(look->influence().y, 1.5f) << "no jump";
    StepSeconds(0.2);
    EXPECT_LT(look->influence().y, 0.0f) << "past the middle within about its smoothing time";
    StepSeconds(1.0);
    EXPECT_NEAR(camera->position().y, 3.0f, 1e-2f);

    look->SetEnabled(false);
    StepSeconds(1.0);
    EXPECT_NEAR(camera->position().y, 5.0f, 1e-2f) << "disabled: back on the target";
    EXPECT_NEAR(look->influence().y, -2.0f, 1e-2f) << "the offset is kept for the next look";
    camera->Reset();
    EXPECT_EQ(look->influence(), (Vector2{0, 0})) << "a reset clears it";
}

// The movers are added in the reverse of their order numbers, so the log shows that PrMOrder
// decides and not the order of the calls. They are locals that the camera outlives, so they must
// be removed before the test ends.
TEST_F(Camera2DTest, PreMoversRunInTheirOrderAndLeaveWhenRemoved) {
    struct Mover : engine::CameraPreMover {
        Mover(int order, std::vector<int>& log) : order(order), log(log) {}
        int PrMOrder() const override { return order; }
        void PreMove(float) override { log.push_back(order); }
        int order;
        std::vector<int>& log;
    };
    std::vector<int> log;
    Mover late(5000, log), early(10, log);
    camera->AddPreMover(late);
    camera->AddPreMover(early);
    camera->AddPreMover(early);  // once only
    camera->Step(static_cast<float>(DT));
    EXPECT_EQ(log, (std::vector<int>{10, 5000}));
    camera->RemovePreMover(late);
    camera->RemovePreMover(early);
    log.clear();
    camera->Step(static_cast<float>(DT));
    EXPECT_TRUE(log.empty());
}

TEST_F(Camera2DTest, ALookAheadDestroyedLeavesTheCamera) {
    StepSeconds(DT);
    look->SetEnabled(true);
    // The look-ahead is destroyed while enabled, so y must stay at the target's 5 with no offset
    // added.
    world_.Destroy(*look);
    StepSeconds(1.0);  // would reach a freed pre-mover if it stayed registered
    EXPECT_NEAR(camera->position().y, 5.0f, 1e-3f);
}

}  // namespace
