/*
 * Steps the float, color and vector tweens by hand and checks the values they report, the order of
 * their events and what they hold once finished. Tween sets up a run and each Loop call advances
 * it. A Loop reports the value for the time elapsed before its own step, so the first one shows
 * the start value. The Loop that passes the duration also reports the exact target, then zeroes
 * the tween and raises completion. The remaining cases replace, stop or interrupt a run, or start
 * one from a completion handler.
 */
#include "game/ui/ValueTweens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Logs the concrete events of a FloatTween in order: "c:<value>", "i", "done".
struct FloatLog {
    // Each change adds to both lists, so the number of "c" entries equals the number of values.
    // The handlers capture this, so the log must not be moved while subscribed.
    explicit FloatLog(FloatTween& tween) {
        subs.push_back(tween.OnChange.Subscribe([this](float v) { values.push_back(v), events.push_back("c"); }));
        subs.push_back(tween.OnInterrupt.Subscribe([this] { events.push_back("i"); }));
        subs.push_back(tween.OnComplete.Subscribe([this] { events.push_back("done"); }));
    }
    std::vector<float> values;
    std::vector<std::string> events;
    std::vector<engine::Subscription> subs;
};

// The eased value is 3t² - 2t³. Step 2 shows the time reached by step 1, 0.125 of 0.5 s, so t =
// 0.25 and the value is 3/16 - 1/32 = 5/32. Step 5 shows t = 1, then passes the duration and
// reports the target again, hence the two ones.
TEST(FloatTween, EaseInOutWorkedExample) {
    FloatTween tween;
    FloatLog log(tween);
    tween.Tween(0.f, 1.f, 0.5f, engine::Curve::EaseInOut());
    EXPECT_TRUE(log.values.empty()) << "no OnChange from Tween itself";
    const std::vector<std::vector<float>> perStep{{0}, {5.f / 32}, {0.5f}, {27.f / 32}, {1, 1}};
    for (size_t step = 0; step < perStep.size(); ++step) {
        // Marks where this step's values begin, so that a step with two reports can be told from
        // one with a single report.
        size_t before = log.values.size();
        tween.Loop(0.125f);
        std::vector<float> got(log.values.begin() + static_cast<std::ptrdiff_t>(before), log.values.end());
        // Fatal on a mismatch, because the loop below indexes the expected row by the size of the
        // received one.
        ASSERT_EQ(got.size(), perStep[step].size()) << "step " << step + 1;
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], perStep[step][k], 1e-6) << "step " << step + 1;
    }
    EXPECT_EQ(log.events.back(), "done");
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "done"), 1);
    EXPECT_FALSE(tween.tweening);
}

// The checks run inside the handler, so they prove the zeroing happens before OnComplete is
// raised. A handler that needs the final value cannot read it from the tween.
TEST(FloatTween, AfterCompletionEverythingReadsZero) {
    FloatTween tween;
    bool checked = false;
    auto sub = tween.OnComplete.Subscribe([&] {
        EXPECT_EQ(tween.currentValue(), 0);
        EXPECT_EQ(tween.startValue, 0);
        EXPECT_EQ(tween.targetValue, 0);
        EXPECT_EQ(tween.deltaValue, 0);
        EXPECT_FALSE(tween.tweening);
        checked = true;
    });
    tween.Tween(2.f, 5.f, 0.1f);
    float returned = -1;
    // Stops right after the completing call, so `returned` holds that call's result and not a
    // later one's.
    for (int i = 0; i < 10 && !checked; ++i) returned = tween.Loop(0.05f);
    EXPECT_TRUE(checked);
    EXPECT_EQ(returned, 0) << "the completing Loop returns the zeroed value";
}

TEST(FloatTween, OneHugeStepRaisesStartTargetThenComplete) {
    FloatTween tween;
    FloatLog log(tween);
    tween.Tween(3.f, 7.f, 1.f);
    tween.Loop(100.f);
    EXPECT_EQ(log.values, (std::vector<float>{3.f, 7.f}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"c", "c", "done"}));
}

// The value is the target as soon as Tween returns, no event is raised, and a later Loop stays
// silent. NaN is in the list because it fails every ordered comparison, yet must take the same
// path as zero.
TEST(FloatTween, ZeroOrNegativeDurationJumpsSilently) {
    for (float seconds : {0.f, -1.f, std::nanf("")}) {
        FloatTween tween;
        FloatLog log(tween);
        tween.Tween(0.f, 4.f, seconds, engine::Curve::EaseInOut());
        EXPECT_EQ(tween.currentValue(), 4.f);
        EXPECT_FALSE(tween.tweening);
        tween.Loop(0.1f);
        EXPECT_TRUE(log.events.empty()) << seconds;
    }
}

// The interrupt belongs to the running tween. The jump to 2 that follows adds no "c", so a
// listener on OnChange does not hear of the new value.
TEST(FloatTween, ZeroDurationOnRunningTweenInterruptsFirst) {
    FloatTween tween;
    FloatLog log(tween);
    tween.Tween(0.f, 1.f, 1.f);
    tween.Loop(0.1f);
    tween.Tween(0.5f, 2.f, 0.f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"c", "i"}));
    EXPECT_EQ(tween.currentValue(), 2.f);
}

TEST(FloatTween, RetweenRestartsAndOldTimerNeverCompletes) {
    FloatTween tween;
    FloatLog log(tween);
    tween.Tween(0.f, 1.f, 0.2f);
    tween.Loop(0.1f);
    // Holding the old timer keeps its address from being reused, so the comparison below does
    // prove that a new timer was made.
    std::shared_ptr<Timer> oldTimer = tween.tweenTimer;
    tween.Tween(10.f, 20.f, 1.f);
    EXPECT_NE(tween.tweenTimer, oldTimer);
    tween.Loop(0.5f);
    EXPECT_EQ(log.values.back(), 10.f) << "first step of the new tween shows its start";
    EXPECT_FLOAT_EQ(oldTimer->currentTime, 0.1f) << "the old timer is no longer stepped";
    // Together with the Loop above, these steps show 10, 15 and 20. The third passes 1 s and
    // completes, and the fourth finds nothing running.
    for (int i = 0; i < 3; ++i) tween.Loop(0.5f);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "done"), 1);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "i"), 1);
}

// Neither Stop nor Reset adds an event, and the Loop after them does not resume the tween.
// Interrupt, by contrast, raises its event even with nothing running.
TEST(FloatTween, StopAndResetAreSilent) {
    FloatTween tween;
    FloatLog log(tween);
    tween.Tween(0.f, 1.f, 1.f);
    tween.Loop(0.5f);
    tween.Stop();
    tween.Reset(0.75f);
    EXPECT_EQ(tween.currentValue(), 0.75f);
    tween.Loop(0.5f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"c"}));
    tween.Interrupt();
    EXPECT_EQ(log.events.back(), "i");
}

// Unclamped, the keys at -2 and 3 would give 10 - 20 = -10 and 10 + 30 = 40, far outside the 10 to
// 20 range.
TEST(FloatTween, CurveOutsideUnitRangeIsClamped) {
    engine::Curve wild({{0, -2, 0, 0}, {0.5f, 3, 0, 0}, {1, 1, 0, 0}});
    FloatTween tween;
    FloatLog log(tween);
    tween.Tween(10.f, 20.f, 1.f, wild);
    for (int i = 0; i < 12; ++i) tween.Loop(0.1f);
    ASSERT_FALSE(log.values.empty());
    for (float v : log.values) {
        EXPECT_GE(v, 10.f);
        EXPECT_LE(v, 20.f);
    }
}

TEST(FloatTween, DeltaValueTracksSteps) {
    FloatTween tween;
    tween.Tween(0.f, 1.f, 1.f);
    tween.Loop(0.25f);
    EXPECT_EQ(tween.deltaValue, 0) << "first step: the value was already the start";
    tween.Loop(0.25f);
    EXPECT_FLOAT_EQ(tween.deltaValue, 0.25f);
}

// The two-argument Tween takes a target and a duration. No Loop has run, so it starts from 1.
// GetValueAtTime takes seconds, not a fraction: 0.25 of 0.5 s is halfway, and 1 + 3 * 0.5 = 2.5.
TEST(FloatTween, ConstructorsAndCurrentValueForms) {
    FloatTween idle(3.f);
    EXPECT_EQ(idle.currentValue(), 3.f);
    EXPECT_FALSE(idle.tweening);
    FloatTween running(1.f, 2.f, 0.5f);
    EXPECT_TRUE(running.tweening);
    running.Tween(4.f, 0.5f);  // from the present value
    EXPECT_EQ(running.startValue, 1.f);
    EXPECT_EQ(running.targetValue, 4.f);
    EXPECT_FLOAT_EQ(running.GetValueAtTime(0.25f), 2.5f);
}

// The concrete class has an OnChange of its own that hides the base one, so a subscription through
// a base reference hears completion but no changes.
TEST(FloatTween, BaseEventsAlsoFire) {
    FloatTween tween;
    TypeTween<float>& base = tween;
    int baseChanges = 0, baseCompletes = 0;
    auto a = base.OnChange.Subscribe([&](float) { ++baseChanges; });
    auto b = base.OnComplete.Subscribe([&] { ++baseCompletes; });
    tween.Tween(0.f, 1.f, 0.1f);
    tween.Loop(1.f);
    EXPECT_EQ(baseChanges, 0) << "the concrete class raises its own OnChange instead";
    EXPECT_EQ(baseCompletes, 1);
}

TEST(ColorAndVector2Tweens, InterpolatePerComponentWithTheirZero) {
    ColorTween color;
    EXPECT_EQ(color.currentValue(), engine::UiColor::Clear());
    std::vector<engine::UiColor> seen;
    auto sub = color.OnChange.Subscribe([&](engine::UiColor c) { seen.push_back(c); });
    color.Tween({0, 0, 0, 0}, {1, 0.5f, 0.25f, 1}, 1.f);
    color.Loop(0.5f);
    color.Loop(0.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[1].g, 0.25f);
    EXPECT_FLOAT_EQ(seen[1].b, 0.125f);
    EXPECT_FLOAT_EQ(color.deltaValue.r, 0.5f);

    Vector2Tween vec;
    std::vector<engine::Vector2> points;
    auto vsub = vec.OnChange.Subscribe([&](engine::Vector2 v) { points.push_back(v); });
    vec.Tween({0, 100}, {50, 300}, 1.f, engine::Curve::EaseInOut());
    // Three half steps over 1 s give four points: the start, the midpoint, the end, and the target
    // once more on completion. Easing is 0.5 at the midpoint, which gives {25, 200}.
    for (int i = 0; i < 3; ++i) vec.Loop(0.5f);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1], (engine::Vector2{25, 200}));
    EXPECT_EQ(points.back(), (engine::Vector2{50, 300}));
}

// The tween clears itself before raising completion, so a run started in the handler is not wiped.
// The count lets only the first completion start another, and ten Loops are enough for both.
TEST(FloatTween, CompletionHandlerMayStartANewTween) {
    FloatTween tween;
    int completes = 0;
    auto sub = tween.OnComplete.Subscribe([&] {
        if (++completes == 1) tween.Tween(1.f, 0.f, 0.1f);
    });
    tween.Tween(0.f, 1.f, 0.1f);
    for (int i = 0; i < 10; ++i) tween.Loop(0.06f);
    EXPECT_EQ(completes, 2);
    EXPECT_FALSE(tween.tweening);
}

}  // namespace
