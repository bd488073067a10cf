// Coroutines run by components: waits measured in frames, nesting, stopping, and their
// end with their owner.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "TestSupport.h"

namespace {

using engine::Coroutine;
using engine::CoroutineId;
using engine::World;
using enginetest::QuietWorld;

// Adds nothing to Component; it is there because a coroutine needs a component as its owner.
class Host : public engine::Component {};

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Points outside the coroutine frame, so the flag can still be read once the frame is gone.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

struct WaitRow {
    const char* name;
    double dt;
    double timeScale;
    // A factory and not a ready coroutine, since the World and the result variable exist only once
    // the test runs.
    std::function<Coroutine(std::int64_t& resumedAt, World& w)> routine;
    std::int64_t expectedFrame;  // started between frames 1 and 2
};

// A free function keeps its parameters in the coroutine frame. The captures of a coroutine lambda
// stay in the lambda object, which would have to outlive the wait.
Coroutine AwaitNextFrame(std::int64_t& at, World& w) {
    co_await engine::NextFrame{};
    at = w.time().frameCount();
}
Coroutine AwaitSeconds(double s, std::int64_t& at, World& w) {
    co_await engine::WaitSeconds{s};
    at = w.time().frameCount();
}
Coroutine AwaitRealtime(double s, std::int64_t& at, World& w) {
    co_await engine::WaitSecondsRealtime{s};
    at = w.time().frameCount();
}

// Counting starts after frame 1. At 0.1 s a frame, 0.3 s ends in frame 4, and 0.25 s does too, as
// frame 3 has reached only 0.2. At half scale a frame adds 0.05 s, so 0.3 s takes six frames and
// ends in frame 7. In the sixtieths row, a sum that rounds to just under 0.1 must not cost an
// eighth frame.
const WaitRow WAIT_ROWS[] = {
    {"NextFrame", 0.1, 1, [](auto& at, World& w) { return AwaitNextFrame(at, w); }, 2},
    {"ZeroSecondsStillWaitsAFrame", 0.1, 1, [](auto& at, World& w) { return AwaitSeconds(0, at, w); }, 2},
    {"ThreeTenthsAtATenth", 0.1, 1, [](auto& at, World& w) { return AwaitSeconds(0.3, at, w); }, 4},
    {"BetweenFramesRoundsUp", 0.1, 1, [](auto& at, World& w) { return AwaitSeconds(0.25, at, w); }, 4},
    {"SixSixtiethsDespiteRounding", 1.0 / 60, 1, [](auto& at, World& w) { return AwaitSeconds(0.1, at, w); }, 7},
    {"HalfTimeScaleDoublesFrames", 0.1, 0.5, [](auto& at, World& w) { return AwaitSeconds(0.3, at, w); }, 7},
    {"RealtimeIgnoresTimeScale", 0.1, 0.5, [](auto& at, World& w) { return AwaitRealtime(0.3, at, w); }, 4},
    {"PausedTimeNeverEnds", 0.1, 0, [](auto& at, World& w) { return AwaitSeconds(0.1, at, w); }, -1},
};

class CoroutineWaitTest : public ::testing::TestWithParam<WaitRow> {};

TEST_P(CoroutineWaitTest, ResumesInTheExpectedFrame) {
    const WaitRow& row = GetParam();
    World world(QuietWorld());
    world.time().SetTimeScale(row.timeScale);
    Host& host = world.CreateObject("host").AddComponent<Host>();
    // Moves the frame count to 1, so the routine starts between two frames and not before the
    // first.
    world.Step(row.dt);
    std::int64_t resumedAt = -1;
    host.StartCoroutine(row.routine(resumedAt, world));
    // Well past the latest expected frame, 7, so a value still at -1 means that the wait did not
    // end.
    for (int i = 0; i < 20; ++i) world.Step(row.dt);
    EXPECT_EQ(resumedAt, row.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, CoroutineWaitTest, ::testing::ValuesIn(WAIT_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

// The world has not been stepped when a test body begins, so routines started there log frame 0.
class CoroutineTest : public ::testing::Test {
protected:
    World world{QuietWorld()};
    Host& host = world.CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
};

Coroutine Steps(std::vector<std::string>& log, World& w, int count) {
    for (int i = 0; i < count; ++i) {
        log.push_back("step " + std::to_string(i) + " @" + std::to_string(w.time().frameCount()));
        co_await engine::NextFrame{};
    }
    log.push_back("done @" + std::to_string(w.time().frameCount()));
}

TEST_F(CoroutineTest, BodyRunsAtOnceUpToTheFirstWaitAndResumesAfterUpdate) {
    const CoroutineId id = host.StartCoroutine(Steps(log, world, 2));
    // The first entry is there before any Step: StartCoroutine itself runs the body up to its
    // first wait.
    EXPECT_EQ(log, (std::vector<std::string>{"step 0 @0"}));
    EXPECT_TRUE(host.IsCoroutineRunning(id));
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"step 0 @0", "step 1 @1", "done @2"}));
    EXPECT_FALSE(host.IsCoroutineRunning(id));
}

TEST_F(CoroutineTest, WaitUntilResumesInTheFirstFrameItsConditionHolds) {
    bool ready = false;
    int checks = 0;
    std::int64_t at = -1;
    // Kept in a local variable because the body reaches its captures through this lambda; a
    // temporary would be gone by the time the routine resumes.
    auto routine = [&]() -> Coroutine {
        co_await engine::WaitUntil{[&] {
            ++checks;
            return ready;
        }};
        at = world.time().frameCount();
    };
    host.StartCoroutine(routine());
    world.Step(0.1);
    world.Step(0.1);
    // Set between frames 2 and 3, so frame 3 is the first to find it true.
    ready = true;
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(at, 3);
    // One check in each of frames 1 to 3: none when the routine starts and none after the
    // condition has held.
    EXPECT_EQ(checks, 3);
}

Coroutine Child(std::vector<std::string>& log, World& w, bool fail) {
    log.push_back("child begins @" + std::to_string(w.time().frameCount()));
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // Thrown after two waits, when StartCoroutine has long returned, so the exception has to
    // travel through the scheduler to reach the parent.
    if (fail) throw std::runtime_error("child failed");
    log.push_back("child ends @" + std::to_string(w.time().frameCount()));
}

Coroutine Parent(std::vector<std::string>& log, World& w, bool childFails) {
    log.push_back("parent begins");
    try {
        // The child starts at once, inside the parent's own run. The parent stays suspended until
        // it ends, and an exception from the child is thrown again at this point.
        co_await Child(log, w, childFails);
    } catch (const std::runtime_error& e) {
        log.push_back(std::string("parent caught ") + e.what());
    }
    log.push_back("parent resumes @" + std::to_string(w.time().frameCount()));
}

TEST_F(CoroutineTest, NestedRoutineRunsToItsEndThenTheParentGoesOnInTheSamePass) {
    host.StartCoroutine(Parent(log, world, false));
    for (int i = 0; i < 4; ++i) world.Step(0.1);
    // The child starts in frame 0 and waits twice, so it ends in frame 2. The parent resumes in
    // that same frame and not one later.
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins @0", "child ends @2", "parent resumes @2"}));
}

Coroutine Instant(std::vector<std::string>& log) {
    log.push_back("instant");
    co_return;
}

Coroutine AwaitsInstant(std::vector<std::string>& log) {
    co_await Instant(log);
    co_await Instant(log);
    log.push_back("after both");
}

TEST_F(CoroutineTest, NestedRoutineWithoutWaitsFinishesWithinTheCall) {
    const CoroutineId id = host.StartCoroutine(AwaitsInstant(log));
    EXPECT_EQ(log, (std::vector<std::string>{"instant", "instant", "after both"}));
    // The routine was over before StartCoroutine returned, so its id is already out of date.
    EXPECT_FALSE(host.IsCoroutineRunning(id));
}

TEST_F(CoroutineTest, ExceptionFromANestedRoutineReachesTheParent) {
    host.StartCoroutine(Parent(log, world, true));
    for (int i = 0; i < 4; ++i) world.Step(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins @0", "parent caught child failed",
                                             "parent resumes @2"}));
    // An exception that the parent catches counts as handled and leaves no error line.
    EXPECT_TRUE(world.log().Texts(engine::LogLevel::Error).empty());
}

TEST_F(CoroutineTest, UncaughtExceptionEndsTheRoutineWithAnErrorLine) {
    auto routine = [&]() -> Coroutine {
        co_await engine::NextFrame{};
        throw std::runtime_error("lost the story");
    };
    const CoroutineId id = host.StartCoroutine(routine());
    // The exception does not come out of Step: it ends this routine alone and goes to the log.
    world.Step(0.1);
    EXPECT_FALSE(host.IsCoroutineRunning(id));
    EXPECT_EQ(world.log().Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"Coroutine ended by an exception: lost the story"}));
}

TEST_F(CoroutineTest, StopOneOrAllDestroysTheFramesWithoutResuming) {
    bool aGone = false, bGone = false, cGone = false;
    int resumed = 0;
    auto routine = [&](bool* gone) -> Coroutine {
        // Lives in the coroutine frame, so the flag shows that the frame was destroyed and not
        // merely left unscheduled.
        FrameGuard guard{gone};
        co_await engine::WaitSeconds{0.2};
        ++resumed;
    };
    const CoroutineId a = host.StartCoroutine(routine(&aGone));
    host.StartCoroutine(routine(&bGone));
    host.StartCoroutine(routine(&cGone));
    host.StopCoroutine(a);
    EXPECT_TRUE(aGone);
    EXPECT_FALSE(host.IsCoroutineRunning(a));
    // Half of the 0.2 s wait, so the other two routines are stopped while still waiting.
    world.Step(0.1);
    host.StopAllCoroutines();
    EXPECT_TRUE(bGone && cGone);
    // Long enough for the wait to have ended, had a routine survived.
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    EXPECT_EQ(resumed, 0);
}

TEST_F(CoroutineTest, RoutineCanStopItselfFromInside) {
    bool gone = false;
    bool ranPastStop = false;
    CoroutineId self = 0;
    auto routine = [&]() -> Coroutine {
        FrameGuard guard{&gone};
        // Needed before self is used: the body runs inside StartCoroutine up to here, and the id
        // is assigned only when that call returns.
        co_await engine::NextFrame{};
        // The frame cannot be destroyed while its own code is running, so the call returns and the
        // end comes at the next wait.
        host.StopCoroutine(self);
        co_await engine::NextFrame{};  // the frame is destroyed here instead of waiting
        ranPastStop = true;
    };
    self = host.StartCoroutine(routine());
    world.Step(0.1);
    EXPECT_TRUE(gone);
    world.Step(0.1);
    EXPECT_FALSE(ranPastStop);
    EXPECT_EQ(world.coroutines().runningCount(), 0u);
}

TEST_F(CoroutineTest, RoutinesEndWithTheirObjectsActivityOrDestruction) {
    bool gone1 = false, gone2 = false;
    int resumed = 0;
    auto routine = [&](bool* gone) -> Coroutine {
        FrameGuard guard{gone};
        // Has no end of its own, so only the owner can bring the routine to a stop.
        for (;;) {
            co_await engine::NextFrame{};
            ++resumed;
        }
    };
    host.StartCoroutine(routine(&gone1));
    host.SetEnabled(false);  // only disabling the component keeps it running
    world.Step(0.1);
    EXPECT_EQ(resumed, 1);
    // Unlike disabling the component, this ends the routine at once, without waiting for a Step.
    host.gameObject().SetActive(false);
    EXPECT_TRUE(gone1);
    // Id 0 stands for a routine that was not started, so a real id is not 0.
    EXPECT_EQ(host.StartCoroutine(routine(&gone2)), 0u) << "nothing starts on an inactive object";
    EXPECT_TRUE(world.log().Contains("StartCoroutine ignored: game object 'host' is inactive", engine::LogLevel::Warning));

    host.gameObject().SetActive(true);
    bool gone3 = false;
    host.StartCoroutine(routine(&gone3));
    engine::Destroy(host.gameObject());
    // The object's routines are checked after this Step, by which time the destruction asked for
    // above has been carried out.
    world.Step(0.1);
    EXPECT_TRUE(gone3);
    EXPECT_EQ(world.coroutines().runningCount(), 0u);
}

TEST_F(CoroutineTest, UnstartedCoroutineNeverRunsAndFreesItsFrame) {
    bool ran = false, gone = false;
    {
        auto routine = [&]() -> Coroutine {
            FrameGuard guard{&gone};
            ran = true;
            co_return;
        };
        // Calling the routine only creates a suspended frame; the body waits for StartCoroutine.
        // Leaving the scope frees that frame.
        Coroutine unused = routine();
        EXPECT_TRUE(unused.valid());
    }
    EXPECT_FALSE(ran);
    EXPECT_FALSE(gone) << "the body never started, so its guard never existed";
}

}  // namespace
