/*
 * Evaluates keyframe curves, interpolated with cubic Hermite polynomials, and fixed easing
 * functions over 0 to 1. The constructor and the factories put their keys in through AddKey, which
 * keeps keys_ ordered by time with one key per time; Curve::Evaluate needs that order for its
 * binary search. Several Out and InOut eases are made by mirroring the matching In formula.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) {
    for (const CurveKey& key : keys) AddKey(key);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // With t0 == t1 the division is skipped, and the second key replaces the first, leaving the
    // constant v1.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

Curve Curve::Constant(float t0, float t1, float value) { return Curve({{t0, value, 0, 0}, {t1, value, 0, 0}}); }

int Curve::AddKey(CurveKey key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const CurveKey& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        *at = key;
    } else {
        at = keys_.insert(at, key);
    }
    return static_cast<int>(at - keys_.begin());
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // t is strictly between the first and last key times here, so `right` is neither begin nor
    // end. At an inner key's own time it is the key after, so s = 0 and the result is that key's
    // value.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float time, const CurveKey& k) { return time < k.time; });
    const CurveKey& k1 = *right;
    const CurveKey& k0 = *(right - 1);
    // An infinite tangent on either side makes a step: the left value holds until the next key's
    // time.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time, so dt scales them to the segment. Linear(0, 0, 2, 4) at t =
    // 0.5 has s = 0.25 and gives 0 + 0.5625 + 0.625 - 0.1875 = 1.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;

// Four parabola pieces that meet at height 1, because n equals d * d. The second has its low
// point, 0.75, at 1.5 / d and is back at 1 at 2 / d.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// With InQuad, 0.25 gives in(0.5) / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875.
float InOut(float t, float (*in)(float)) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
// Dips below 0 first, to about -0.088 at t = 0.5, so OutBack reaches about 1.088 there.
float InBack(float t) { return (BACK + 1) * t * t * t - BACK * t * t; }
}  // namespace

float Evaluate(Ease ease, float t) {
    // NaN is caught first, as clamp's comparisons would let it through.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    // The ends are exact for every ease, which the formulas alone do not all give in float.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return InQuad(t);
        case Ease::OutQuad: return 1 - InQuad(1 - t);
        case Ease::InOutQuad: return InOut(t, InQuad);
        case Ease::InCubic: return InCubic(t);
        case Ease::OutCubic: return 1 - InCubic(1 - t);
        case Ease::InOutCubic: return InOut(t, InCubic);
        case Ease::InSine: return 1 - std::cos(t * PI / 2);
        case Ease::OutSine: return std::sin(t * PI / 2);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
        case Ease::InExpo: return InExpo(t);
        case Ease::OutExpo: return 1 - InExpo(1 - t);
        case Ease::InOutExpo: return InOut(t, InExpo);
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return 1 - InBack(1 - t);
        case Ease::InOutBack: return InOut(t, InBack);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::SmoothStep: return t * t * (3 - 2 * t);
    }
    return t;
}

}  // namespace engine
