#include "engine/grid/PieceMotion.h"

#include <gtest/gtest.h>

namespace {

TEST(PieceMotionTest, ASlideOfOneCellAtTenCellsPerSecondTakesSixFramesAtSixtyHertz) {
    engine::PieceMotion motion({0, 0});
    motion.SlideTo({1, 0}, 10);
    int frames = 0;
    bool ended = false;
    float lastX = 0;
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
    EXPECT_FALSE(motion.Step(0));
    EXPECT_TRUE(motion.moving());
    motion.Place({5, 5});
    EXPECT_FALSE(motion.moving());
    EXPECT_EQ(motion.position(), (engine::Vector2{5, 5}));
    motion.SlideTo({5, 5}, 10);
    EXPECT_FALSE(motion.moving()) << "a slide to where it stands is no slide";
}

}  // namespace
