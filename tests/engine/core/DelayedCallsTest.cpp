// Delayed calls by name: when they run (in frames), cancelling, pending state, repeats,
// and their end with their owner.

#include <gtest/gtest.h>

#include <stdexcept>

#include "TestSupport.h"

namespace {

using engine::World;
using enginetest::QuietWorld;
using enginetest::Recorder;
using enginetest::RecorderHooks;
using enginetest::Transcript;

// Adds no behaviour of its own; the tests need some component to own the calls they schedule.
class Host : public engine::Component {};

struct DelayRow {
    const char* name;
    double dt;
    double delay;
    std::int64_t expectedFrame;  // scheduled between frames 1 and 2
};

// Delays count from frame 1. At 0.1 s a frame, 0.5 s is five frames on, so frame 6, while 0.15 s
// falls between frames 2 and 3 and waits for 3. Sixty additions of 1/60 need not sum to exactly 1,
// yet the call must not slip to frame 62.
const DelayRow DELAY_ROWS[] = {
    {"ZeroRunsInTheNextFrame", 0.1, 0.0, 2},
    {"NegativeCountsAsZero", 0.1, -5.0, 2},
    {"HalfSecondAtATenth", 0.1, 0.5, 6},
    {"OneSecondAtSixtieths", 1.0 / 60, 1.0, 61},
    {"BetweenFramesRoundsUp", 0.1, 0.15, 3},
};

class DelayedCallRowTest : public ::testing::TestWithParam<DelayRow> {};

TEST_P(DelayedCallRowTest, RunsInTheExpectedFrame) {
    const DelayRow& row = GetParam();
    World world(QuietWorld());
    Host& host = world.CreateObject("host").AddComponent<Host>();
    // Frame 1 has to pass before scheduling, because the expected frames are counted from there.
    world.Step(row.dt);
    std::vector<std::int64_t> frames;
    host.Invoke("Call", row.delay, [&] { frames.push_back(world.time().frameCount()); });
    EXPECT_TRUE(host.IsInvoking("Call"));
    // Runs on to frame 81, well past the latest expected frame, 61. A call that ran a second time
    // would add another entry to the list and fail the comparison.
    for (int i = 0; i < 80; ++i) world.Step(row.dt);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{row.expectedFrame}));
    EXPECT_FALSE(host.IsInvoking("Call"));
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayedCallRowTest, ::testing::ValuesIn(DELAY_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

// gtest builds a new fixture for each test, so frame numbers start afresh and the first Step is
// frame 1.
class DelayedCallsTest : public ::testing::Test {
protected:
    Transcript t;  // before the world: its shutdown still writes to the transcript
    World world{QuietWorld()};
    // Initialised from world, so it must be declared after it.
    Host& host = world.CreateObject("host").AddComponent<Host>();
    std::vector<std::string> calls;
    // Reads the frame count when the call runs, not when it is scheduled, so the text shows both
    // the order and the frame.
    void Record(const std::string& what) { calls.push_back(what + " @" + std::to_string(world.time().frameCount())); }
};

// The zero-delay rows above schedule between frames and wait for the next one. Here the call is
// made inside Update, before the frame's pass over due calls, so that same pass picks it up ahead
// of LateUpdate.
TEST_F(DelayedCallsTest, CallScheduledDuringUpdateWithNoDelayRunsAfterUpdateOfTheSameFrame) {
    RecorderHooks hooks;
    hooks.update = [&](engine::Component& c) {
        if (world.time().frameCount() == 1) c.Invoke("Now", 0, [&] { t.Add("Now"); });
    };
    world.CreateObject("o").AddComponent<Recorder>(t, "A", hooks);
    world.Step(0.1);
    EXPECT_EQ(t.Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "Now", "A.LateUpdate"}));
}

TEST_F(DelayedCallsTest, CancelByNameRemovesEveryCallOfThatNameOnlyForThatOwner) {
    Host& other = world.CreateObject("other").AddComponent<Host>();
    host.Invoke("Hide", 0.1, [&] { Record("hide 1"); });
    host.Invoke("Hide", 0.2, [&] { Record("hide 2"); });
    host.Invoke("Show", 0.2, [&] { Record("show"); });
    // Same name, different owner: it has to survive the cancel on host, so a call is identified by
    // owner and name together.
    other.Invoke("Hide", 0.1, [&] { Record("other hide"); });
    host.CancelInvoke("Hide");
    EXPECT_FALSE(host.IsInvoking("Hide"));
    EXPECT_TRUE(host.IsInvoking("Show"));
    EXPECT_TRUE(other.IsInvoking("Hide"));
    for (int i = 0; i < 3; ++i) world.Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"other hide @1", "show @2"}));
    // Without a name the question covers every call of this owner. Both Hide calls were cancelled
    // and Show has run, so nothing is left.
    EXPECT_FALSE(host.IsInvoking());
}

TEST_F(DelayedCallsTest, DueCallsRunByDueTimeThenBySchedulingOrder) {
    // Scheduled first but due last, so running in scheduling order alone would fail here. The two
    // calls due at 0.2 then check that ties keep scheduling order.
    host.Invoke("late", 0.3, [&] { Record("late"); });
    host.Invoke("first", 0.2, [&] { Record("first"); });
    host.Invoke("second", 0.2, [&] { Record("second"); });
    world.Step(1.0);  // one long frame makes all three due together
    EXPECT_EQ(calls, (std::vector<std::string>{"first @1", "second @1", "late @1"}));
}

TEST_F(DelayedCallsTest, RepeatingCallRunsEveryIntervalUntilCancelledFromInside) {
    int count = 0;
    // First due at 0.2, then every 0.3: 0.5 and 0.8, which are frames 2, 5 and 8. A fourth run
    // would come at 1.1, in frame 11, and the loop goes on to frame 15 to show that it doesn't.
    host.InvokeRepeating("Tick", 0.2, 0.3, [&] {
        Record("tick");
        // Cancels the call while it is running, so the scheduler must not put it back in the queue
        // once the callback returns.
        if (++count == 3) host.CancelInvoke("Tick");
    });
    for (int i = 0; i < 15; ++i) world.Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick @2", "tick @5", "tick @8"}));
}

TEST_F(DelayedCallsTest, CallScheduledByACallWaitsForTheNextPass) {
    host.Invoke("outer", 0, [&] {
        Record("outer");
        // Due at once, yet left for frame 2. If the running pass took in new calls, a callback
        // that keeps scheduling itself with no delay would never let the frame end.
        host.Invoke("inner", 0, [&] { Record("inner"); });
    });
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer @1", "inner @2"}));
}

TEST_F(DelayedCallsTest, CallsEndWithTheirOwnerButRunWhileItIsDisabled) {
    host.Invoke("whileDisabled", 0.1, [&] { Record("ran"); });
    host.SetEnabled(false);
    world.Step(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"ran @1"}));

    // Scheduled after frame 1 and due in frame 3. The pending count is read after frame 2, so zero
    // means the call was removed with its owner and not that it had already run. The next Step
    // then passes the due time.
    host.Invoke("never", 0.2, [&] { Record("never"); });
    engine::Destroy(host);
    world.Step(0.1);
    EXPECT_EQ(world.delayedCalls().pendingCount(), 0u);
    world.Step(0.1);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DelayedCallsTest, ThrowingCallIsLoggedByNameAndOthersStillRun) {
    // The exception must not leave Step: it becomes one error line carrying the call's name, and
    // the pass goes on to the next call.
    host.Invoke("Restart", 0, [] { throw std::runtime_error("no scene"); });
    host.Invoke("After", 0, [&] { Record("after"); });
    world.Step(0.1);
    EXPECT_EQ(world.log().Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"Delayed call 'Restart' threw: no scene"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"after @1"}));
}

}  // namespace
