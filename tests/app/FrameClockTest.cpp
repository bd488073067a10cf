#include "FrameClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kelvane {
namespace {

TEST(FrameClockTest, FixedFrameTimeIsOneStepPerFrameWhateverTheClockSays) {
    struct Row { std::optional<double> dt; bool headless; double step; };
    const Row rows[] = {{0.02, false, 0.02}, {0.05, true, 0.05}, {std::nullopt, true, FrameClock::SLICE}};
    for (const Row& row : rows) {
        FrameClock clock(row.dt, row.headless);
        EXPECT_TRUE(clock.Fixed());
        EXPECT_DOUBLE_EQ(clock.StepSeconds(), row.step);
        for (double real : {0.0, 0.5, 0.001}) {
            EXPECT_EQ(clock.Advance(real), 1);
        }
    }
}

TEST(FrameClockTest, RealTimeIsPaidInSixtiethsWithTheRestCarried) {
    FrameClock clock(std::nullopt, false);
    EXPECT_FALSE(clock.Fixed());
    struct Step { double real; int slices; };
    const Step steps[] = {
        {1.0 / 60, 1},           // exactly one slice despite rounding
        {0.010, 0},              // carried
        {0.010, 1},              // 0.020 saved: one slice, 0.0033 left
        {1.0 / 30, 2},
        {-1.0, 0},               // a clock going backwards adds nothing
        {2.0, FrameClock::MAX_SLICES_PER_FRAME},  // a stall is cut, not replayed
    };
    for (const Step& s : steps) {
        EXPECT_EQ(clock.Advance(s.real), s.slices) << "after " << s.real << " s";
        EXPECT_GE(clock.Carried(), 0.0);
        EXPECT_LT(clock.Carried(), FrameClock::SLICE);
    }
    EXPECT_EQ(clock.Carried(), 0.0);  // the stall dropped what was saved up
    EXPECT_DOUBLE_EQ(clock.StepSeconds(), FrameClock::SLICE);
}

TEST(FrameClockTest, RealTimeTotalMatchesTheSlicesPaid) {
    FrameClock clock(std::nullopt, false);
    int slices = 0;
    for (int i = 0; i < 600; ++i) {
        slices += clock.Advance(0.007);  // 4.2 s at an odd rate
    }
    EXPECT_EQ(slices, 252);  // 4.2 * 60
}

// After a wait the loop chose, the time is paid in full, so timers keep real time; only a
// wait of hours (a machine asleep) is cut.
TEST(FrameClockTest, AnIdleWaitIsPaidInFull) {
    FrameClock clock(std::nullopt, false);
    EXPECT_EQ(clock.AdvanceAfterWait(0.1), 6);
    EXPECT_EQ(clock.AdvanceAfterWait(0.5 + 0.004), 30);
    EXPECT_NEAR(clock.Carried(), 0.004, 1e-9);
    EXPECT_EQ(clock.AdvanceAfterWait(3600), FrameClock::MAX_SLICES_AFTER_WAIT);
    EXPECT_EQ(clock.Carried(), 0.0);
    FrameClock fixed(0.02, false);
    EXPECT_EQ(fixed.AdvanceAfterWait(0.5), 1);
}

}  // namespace
}  // namespace Kelvane
