/*
 * Steps PieceMotion with fixed time slices and checks slides, nudges and instant placement. A
 * slide changes the piece's position and its end is reported by Step, while a nudge shifts only
 * the drawn position and ends without a report. Place cancels whichever of the two is running.
 */
#include "engine/grid/PieceMotion.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PieceMotionTest, ASlideOfOneCellAtTenCellsPerSecondTakesSixFramesAtSixtyHertz) {
    engine::PieceMotion motion({0, 0});
    motion.SlideTo({1, 0}, 10);
    int frames = 0;
    bool ended = false;
    float lastX = 0;
    // At 10 cells per second a frame covers 1/6 of a cell, so six frames reach the target. The
    // bound of 100 turns a slide that never ends into a failure instead of a hang.
    while (!ended && frames < 100) {
        ended = motion.Step(1.0 / 60.0);
        ++frames;
        EXPECT_GE(motion.position().x, lastX);
        EXPECT_LE(motion.position().x, 1.0f) << "never past the target";
        lastX = motion.position().x;
    }
    EXPECT_EQ(frames, 6);
    EXPECT_FALSE(motion.moving());
    EXPECT_EQ(motion.position(), (engine::Vector2{1, 0}));
    EXPECT_FALSE(motion.Step(1.0 / 60.0)) << "the end is reported once";
}

TEST(PieceMotionTest, ZeroTimeAndPlaceDoNotMoveOrEnd) {
    engine::PieceMotion motion({2, 3});
    motion.SlideTo({2, 4}, 10);
    // A step of no time must leave the slide running, not finish it.
    EXPECT_FALSE(motion.Step(0));
    EXPECT_TRUE(motion.moving());
    motion.Place({5, 5});
    EXPECT_FALSE(motion.moving());
    EXPECT_EQ(motion.position(), (engine::Vector2{5, 5}));
    motion.SlideTo({5, 5}, 10);
    EXPECT_FALSE(motion.moving()) << "a slide to where it stands is no slide";
}

// A nudge leans the drawn piece toward a cell and back over its time, peaking half way;
// the piece's own position never moves, and the drawn one ends exactly on it.
TEST(PieceMotionTest, ANudgeLeansTowardTheCellAndBackWithoutMovingThePiece) {
    engine::PieceMotion motion({2, 2});
    motion.Nudge({2, 3}, 0.3f, 0.2f);
    EXPECT_TRUE(motion.nudging());
    EXPECT_EQ(motion.drawPosition(), (engine::Vector2{2, 2})) << "it starts in the cell";
    float peak = 0;
    int frames = 0;
    // A nudge of 0.2 seconds at 120 steps per second lasts 24 frames and peaks near frame 12,
    // where the lean should reach the full 0.3 cells.
    while (motion.nudging() && frames < 100) {
        EXPECT_FALSE(motion.Step(1.0 / 120.0)) << "a nudge is not a slide that ends";
        peak = std::max(peak, motion.drawPosition().y - 2);
        EXPECT_FLOAT_EQ(motion.drawPosition().x, 2);
        EXPECT_EQ(motion.position(), (engine::Vector2{2, 2}));
        ++frames;
    }
    EXPECT_EQ(frames, 24);
    EXPECT_NEAR(peak, 0.3f, 0.005f);
    EXPECT_EQ(motion.drawPosition(), (engine::Vector2{2, 2}));
    EXPECT_FALSE(motion.moving());
}

TEST(PieceMotionTest, NudgesThatCannotLeanDoNothingAndPlaceEndsOne) {
    engine::PieceMotion motion({1, 1});
    motion.Nudge({1, 1}, 0.3f, 0.2f);
    EXPECT_FALSE(motion.nudging()) << "no way to lean toward its own cell";
    motion.Nudge({2, 1}, 0.3f, 0);
    EXPECT_FALSE(motion.nudging()) << "no time";
    motion.Nudge({0, 1}, 0.3f, 0.2f);
    motion.Step(0.1);
    // Half of the 0.2 seconds has passed, so the lean is at its peak: 1 - 0.3 = 0.7, toward the
    // lower x.
    EXPECT_NEAR(motion.drawPosition().x, 0.7f, 1e-5f);
    motion.Place({4, 4});
    EXPECT_FALSE(motion.nudging());
    EXPECT_EQ(motion.drawPosition(), (engine::Vector2{4, 4}));
}

}  // namespace
