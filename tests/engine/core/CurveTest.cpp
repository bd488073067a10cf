// Easing curves with keys (Hermite segments, held ends, steps) and the closed-form eases.

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Curve.h"

namespace {

using engine::Curve;
using engine::CurveKey;
using engine::Ease;

// The name ends up in the test's name, so gtest needs it to be unique and made of letters, digits
// or underscores only.
struct CurveRow {
    const char* name;
    Curve curve;
    float t;
    float expected;
};

// Has to stay above the table: objects in one source file are initialised from top to bottom, and
// the PulsePeak and PulseSecondSegment rows copy it.
const Curve PULSE({{0, 0.5f, 0, 0}, {0.5f, 1.0f, 0, 0}, {1.0f, 0.5f, 0, 0}});

// A key is time, value, in tangent, out tangent. At the middle of a unit segment the out tangent
// of the first key weighs 0.125 and the in tangent of the second -0.125. So an out tangent of 2
// alone gives 0.25, and tangents of 2 on both sides cancel to 0. In PulseSecondSegment, 0.75 is
// halfway from 0.5 to 1.0, so the value is halfway from 1.0 to 0.5.
const CurveRow CURVE_ROWS[] = {
    {"LinearMiddle", Curve::Linear(), 0.25f, 0.25f},
    {"EaseInOutIsSmoothStep", Curve::EaseInOut(), 0.25f, 3 * 0.0625f - 2 * 0.015625f},
    {"EaseInOutHalf", Curve::EaseInOut(), 0.5f, 0.5f},
    {"HeldBeforeFirstKey", Curve::EaseInOut(), -3.0f, 0.0f},
    {"HeldAfterLastKey", Curve::EaseInOut(), 7.0f, 1.0f},
    {"ScaledSegment", Curve::Linear(2, 10, 4, 20), 3.0f, 15.0f},
    {"PulsePeak", PULSE, 0.5f, 1.0f},
    {"PulseSecondSegment", PULSE, 0.75f, 0.75f},
    {"StepOnInfiniteTangent",
     Curve({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 5, 0, 0}}), 0.9f, 1.0f},
    {"TangentsShapeTheSegment", Curve({{0, 0, 0, 2}, {1, 0, 2, 0}}), 0.5f, 0.0f},
    {"OutTangentLiftsTheStart", Curve({{0, 0, 0, 2}, {1, 0, 0, 0}}), 0.5f, 0.25f},
    {"EmptyIsZero", Curve(), 0.5f, 0.0f},
};

class CurveRowTest : public ::testing::TestWithParam<CurveRow> {};

TEST_P(CurveRowTest, Evaluates) { EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().t), GetParam().expected, 1e-6f); }

INSTANTIATE_TEST_SUITE_P(Curves, CurveRowTest, ::testing::ValuesIn(CURVE_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveTest, KeysAreKeptInTimeOrderAndASameTimeKeyReplaces) {
    Curve c;
    c.AddKey({1, 10});
    c.AddKey({0, 0});
    // The result is the key's index: time 1 sits behind time 0, and replacing its value 10 by 20
    // leaves the length at 2.
    EXPECT_EQ(c.AddKey({1, 20}), 1);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[0].time, 0);
    EXPECT_EQ(c.keys()[1].value, 20);
}

struct EaseRow {
    Ease ease;
    float quarter;  // value at t = 0.25
};

// InExpo at a quarter is 2^(10 * 0.25 - 10) = 2^-7.5, and OutQuad is 1 - 0.75^2 = 0.4375. The Back
// rows with negative values show that results may leave the range 0 to 1; the clamp applies to
// time.
const EaseRow EASE_ROWS[] = {
    {Ease::Linear, 0.25f},     {Ease::InQuad, 0.0625f},       {Ease::OutQuad, 0.4375f},
    {Ease::InOutQuad, 0.125f}, {Ease::InCubic, 0.015625f},    {Ease::OutCubic, 0.578125f},
    {Ease::InOutCubic, 0.0625f}, {Ease::SmoothStep, 0.15625f}, {Ease::OutSine, 0.38268343f},
    {Ease::InSine, 0.07612047f}, {Ease::InOutSine, 0.14644661f}, {Ease::InExpo, 0.0055242717f},
    {Ease::OutExpo, 0.8232233f}, {Ease::InOutExpo, 0.015625f},  {Ease::InBack, -0.06413656f},
    {Ease::OutBack, 0.8174098f}, {Ease::InOutBack, -0.0438488f}, {Ease::OutBounce, 0.47265625f},
};

class EaseTest : public ::testing::TestWithParam<EaseRow> {};

// The ends are compared exactly, not within a tolerance. That matters for an ease such as InExpo,
// whose bare formula gives 2^-10 at zero.
TEST_P(EaseTest, StartsAtZeroEndsAtOneAndClampsOutside) {
    const Ease e = GetParam().ease;
    EXPECT_EQ(engine::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(engine::Evaluate(e, -2.0f), 0.0f);
    EXPECT_EQ(engine::Evaluate(e, 5.0f), 1.0f);
    EXPECT_NEAR(engine::Evaluate(e, 0.25f), GetParam().quarter, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Eases, EaseTest, ::testing::ValuesIn(EASE_ROWS));

}  // namespace
