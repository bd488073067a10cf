/*
 * Feeds PlanWait a table of loop states and compares both the length of the wait and whether it
 * counts as idle.
 */
#include "IdleWait.h"

#include <gtest/gtest.h>

namespace Kelvane {
namespace {

TEST(IdleWaitTest, WaitsForTheNextSliceUntilThePictureStandsStillThenForTheNextTimer) {
    struct Row {
        const char* what;
        IdleState state;
        WaitPlan plan;
    };
    // Lies between the 0.004 and 0.05 timers below, so one falls due within the slice and the
    // other after it.
    const double slice = 0.01;
    // Even after 500 still frames, a timer 0.004 away yields the plain slice wait, not idle; one
    // 3.0 away is capped at MAX_IDLE_WAIT.
    const Row rows[] = {
        {"things move", {slice, 0, std::nullopt, false}, {slice, false}},
        {"still, but not for long", {slice, IDLE_AFTER_FRAMES - 1, std::nullopt, false}, {slice, false}},
        {"idle, no timer", {slice, IDLE_AFTER_FRAMES, std::nullopt, false}, {MAX_IDLE_WAIT, true}},
        {"idle, a timer soon", {slice, IDLE_AFTER_FRAMES, 0.05, false}, {0.05, true}},
        {"idle, a timer later", {slice, 500, 3.0, false}, {MAX_IDLE_WAIT, true}},
        {"idle, a timer due within the slice", {slice, 500, 0.004, false}, {slice, false}},
        {"idle, a timer overdue", {slice, 500, -1.0, false}, {slice, false}},
        {"an autoplay never idles", {slice, 500, std::nullopt, true}, {slice, false}},
        {"a slice already due", {-0.002, 0, std::nullopt, false}, {0, false}},
    };
    for (const Row& row : rows) {
        const WaitPlan plan = PlanWait(row.state);
        EXPECT_DOUBLE_EQ(plan.seconds, row.plan.seconds) << row.what;
        EXPECT_EQ(plan.idle, row.plan.idle) << row.what;
    }
}

}  // namespace
}  // namespace Kelvane
