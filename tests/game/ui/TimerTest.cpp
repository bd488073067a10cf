/*
 * Drives Timer by hand with fixed steps and checks when it raises its start, repeat and complete
 * events, and what state it shows at those moments. Table rows feed one parameterized test, in
 * which a Recorder stamps each event with the current step number. The single tests cover restarts
 * from a handler, the Set overloads, pausing and resuming, and the text form. Much of it rests on
 * one rule: the target must be passed, not just reached, and the time beyond it is discarded.
 */
#include "game/ui/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records which events fired on which step, as "step:event".
struct Recorder {
    // Must be built before Start, or the start event is missed. The handlers capture this, so a
    // Recorder has to stay where it was built while its subscriptions live.
    explicit Recorder(Timer& timer) {
        subs.push_back(timer.OnStart.Subscribe([this] { log.push_back(std::to_string(step) + ":start"); }));
        subs.push_back(timer.OnRepeat.Subscribe([this] { log.push_back(std::to_string(step) + ":repeat"); }));
        subs.push_back(timer.OnComplete.Subscribe([this] { log.push_back(std::to_string(step) + ":complete"); }));
    }
    // Stays 0 during Start, which is why the start event is logged as "0:start".
    int step = 0;
    std::vector<std::string> log;
    std::vector<engine::Subscription> subs;
};

// One run: Start, then `steps` calls of Loop(dt). `events` leaves out the start event, since the
// test puts it in front of every row.
struct RunRow {
    const char* name;
    float target;
    int repeats;
    float dt;
    int steps;
    std::vector<std::string> events;
};

class TimerRun : public ::testing::TestWithParam<RunRow> {};

TEST_P(TimerRun, RaisesEventsOnTheRightSteps) {
    const auto& row = GetParam();
    Timer timer(row.target, row.repeats);
    Recorder rec(timer);
    timer.Start();
    // The recorder's own step is the loop variable, so a handler that fires inside Loop logs the
    // number of the call that raised it.
    for (rec.step = 1; rec.step <= row.steps; ++rec.step) timer.Loop(row.dt);
    std::vector<std::string> expected{"0:start"};
    expected.insert(expected.end(), row.events.begin(), row.events.end());
    EXPECT_EQ(rec.log, expected);
}

// One Loop raises at most one event: with a target of 1 and steps of 10, three repeats still take
// three calls. A target of 0 is passed by any positive step, while zero repeats or a negative
// target switches the check off.
const RunRow kRunRows[] = {
    // Equal to the target is not past it: the fifth half-second completes a 2 s timer.
    {"ExactTargetIsNotEnough", 2.0f, 1, 0.5f, 5, {"5:complete"}},
    // Overshoot is dropped: repeats end on steps 2 and 4, completion on step 6.
    {"OvershootDropped", 1.0f, 3, 0.6f, 6, {"2:repeat", "4:repeat", "6:complete"}},
    {"OneRepeatPerAdvance", 1.0f, 3, 10.f, 3, {"1:repeat", "2:repeat", "3:complete"}},
    {"ZeroTargetEndsOnFirstAdvance", 0.f, 1, 0.001f, 1, {"1:complete"}},
    {"ZeroRepeatsCountsForever", 1.0f, 0, 1.f, 5, {}},
    {"NegativeTargetCountsForever", -1.0f, 2, 1.f, 5, {}},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, TimerRun, ::testing::ValuesIn(kRunRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Four steps of 0.5 add up to exactly 2.0 in binary floating point, so the timer is at its target
// and still playing. The fifth passes it. The handler must then find the timer already stopped and
// zeroed, which shows that the reset comes before the event.
TEST(Timer, CompletionLeavesStoppedZeroedTimer) {
    Timer timer(2.0f);
    timer.Start();
    for (int i = 0; i < 4; ++i) timer.Loop(0.5f);
    EXPECT_FLOAT_EQ(timer.currentTime, 2.0f);
    EXPECT_EQ(timer.timerState, TimerState::Playing);
    // Both start values differ from the expected ones, so a handler that never runs fails the
    // checks.
    TimerState seen = TimerState::Playing;
    float seenTime = -1;
    auto sub = timer.OnComplete.Subscribe([&] {
        seen = timer.timerState;
        seenTime = timer.currentTime;
    });
    timer.Loop(0.5f);
    EXPECT_EQ(seen, TimerState::Stopped);
    EXPECT_EQ(seenTime, 0);
    EXPECT_EQ(timer.currentRepeats, 0);
}

// Restarting inside the handler works because the timer is reset before it raises OnComplete. Each
// run passes 1.0 on its second step, at 1.2, so completions fall on steps 2, 4 and 6. The third
// does not restart, and steps 7 to 10 change nothing.
TEST(Timer, CompletionHandlerMayRestart) {
    Timer timer(1.0f);
    int completions = 0;
    auto sub = timer.OnComplete.Subscribe([&] {
        if (++completions < 3) timer.Start();
    });
    timer.Start();
    for (int i = 0; i < 10; ++i) timer.Loop(0.6f);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(timer.timerState, TimerState::Stopped);
}

TEST(Timer, RepeatForeverNeverCompletes) {
    Timer timer(1.0f, true);
    Recorder rec(timer);
    timer.Start();
    for (rec.step = 1; rec.step <= 4; ++rec.step) timer.Loop(1.5f);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"0:start", "1:repeat", "2:repeat", "3:repeat", "4:repeat"}));
}

// With the target off there is nothing to pass, so time simply adds up to 3 and no repeat is
// counted.
TEST(Timer, SetWithRepeatForeverAndZeroTimeTurnsTargetOff) {
    Timer timer;
    timer.Set(0.f, true);
    EXPECT_FALSE(timer.useTargetTime);
    timer.Start();
    for (int i = 0; i < 3; ++i) timer.Loop(1.f);
    EXPECT_FLOAT_EQ(timer.currentTime, 3.f);
    EXPECT_EQ(timer.currentRepeats, 0);
}

// The type of the second argument picks the overload: true sets repeatForever and keeps the 4
// repeats, while 2 sets the repeat count and keeps repeatForever.
TEST(Timer, SetOverloadsKeepTheOtherField) {
    Timer timer;
    timer.Set(1.f, 4);
    timer.Set(2.f, true);
    EXPECT_EQ(timer.targetRepeats, 4);
    EXPECT_TRUE(timer.repeatForever);
    timer.Set(3.f, 2);
    EXPECT_TRUE(timer.repeatForever) << "Set(float, int) leaves repeatForever";
    EXPECT_FLOAT_EQ(timer.targetTime(), 3.f);
}

TEST(Timer, LoopOnlyAdvancesWhilePlaying) {
    Timer timer(5.f);
    timer.Loop(1.f);
    EXPECT_EQ(timer.currentTime, 0) << "stopped";
    timer.Start();
    timer.Loop(1.f);
    timer.Pause();
    timer.Loop(1.f);
    EXPECT_FLOAT_EQ(timer.currentTime, 1.f) << "paused";
    timer.Start();
    timer.Loop(1.f);
    EXPECT_FLOAT_EQ(timer.currentTime, 2.f) << "resumed, time kept";
    // Reset clears the time but leaves the state alone, so the timer is still playing afterwards;
    // Stop is what changes the state.
    timer.Reset();
    EXPECT_EQ(timer.timerState, TimerState::Playing);
    EXPECT_EQ(timer.currentTime, 0);
    timer.Stop();
    EXPECT_EQ(timer.timerState, TimerState::Stopped);
}

// UpdateTimer is reachable from a derived class and ignores the state.
class ExposedTimer : public Timer {
public:
    using Timer::Timer;
    void Advance(float dt) { UpdateTimer(dt); }
};

TEST(Timer, UpdateTimerIgnoresState) {
    ExposedTimer timer(10.f);
    timer.Advance(2.f);
    EXPECT_FLOAT_EQ(timer.currentTime, 2.f);
    EXPECT_EQ(timer.timerState, TimerState::Stopped);
}

// The time is divided by the target without a clamp: 5 / 2 = 2.5.
TEST(Timer, NormalizedTimeMayExceedOne) {
    Timer timer(2.f, 0);  // target check off
    timer.Start();
    timer.Loop(5.f);
    EXPECT_FLOAT_EQ(timer.GetNormalizedTime(), 2.5f);
}

// The 1.5 step passes the target of 1, so it counts a repeat and drops the extra 0.5. The next
// step then shows 0.25, not 0.75.
TEST(Timer, ToStringNamesStateTimeAndRepeats) {
    Timer timer(1.f, 3);
    EXPECT_EQ(timer.ToString(), "Timer: State: Stopped, Time: 0, Repeats: 0");
    timer.Start();
    timer.Loop(1.5f);
    timer.Loop(0.25f);
    EXPECT_EQ(timer.ToString(), "Timer: State: Playing, Time: 0.25, Repeats: 1");
    timer.Pause();
    EXPECT_EQ(timer.ToString(), "Timer: State: Paused, Time: 0.25, Repeats: 1");
}

}  // namespace
