#pragma once
// engine::Curve: an easing curve made of keys (time, value, in and out tangents). Between
// two keys it is a cubic Hermite spline; before the first key and after the last it holds
// the end values. An infinite tangent makes the segment a step (the left key's value until
// the right key). An empty curve evaluates to 0.
//
// engine::Ease: the common closed-form easings on t in [0, 1] (t outside is clamped).

#include <span>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    bool operator==(const CurveKey&) const = default;
};

class Curve {
public:
    Curve() = default;
    // Keys are sorted by time; of keys with equal times the later one is kept.
    explicit Curve(std::vector<CurveKey> keys);

    // A straight line between the two points (both tangents the slope).
    static Curve Linear(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    // Flat tangents at both ends: from (0,0) to (1,1) this is 3t^2 - 2t^3.
    static Curve EaseInOut(float t0 = 0, float v0 = 0, float t1 = 1, float v1 = 1);
    static Curve Constant(float t0, float t1, float value);

    float Evaluate(float t) const;
    // Inserts a key in time order (replacing one with the same time); returns its index.
    int AddKey(CurveKey key);
    std::span<const CurveKey> keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<CurveKey> keys_;
};

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    OutBounce,
    SmoothStep,  // 3t^2 - 2t^3, the same as Curve::EaseInOut()
};

// The eased weight for t (clamped to [0, 1]); 0 at t = 0 and 1 at t = 1 for every ease.
float Evaluate(Ease ease, float t);

}  // namespace engine
