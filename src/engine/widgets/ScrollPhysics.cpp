/*
 * Moves one scroll offset over time from drags, wheel steps and its own velocity. SetSizes has to
 * supply the heights first, since the bounds derive from them. Drag places the offset directly,
 * while Step, meant to run once per frame, measures the velocity during a drag and afterwards
 * coasts, springs back or clamps.
 */
#include "engine/widgets/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Critically damped spring towards target (the usual game "smooth damp").
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // A polynomial approximation of exp(-x), which stays stable for long frames.
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

}  // namespace

// Leaves the position alone even if it is now out of bounds; a later Step brings it back when the
// movement is Elastic or Clamped.
void ScrollPhysics::SetSizes(float contentHeight, float viewportHeight) {
    content_ = std::max(0.f, contentHeight);
    viewport_ = std::max(0.f, viewportHeight);
}

float ScrollPhysics::MaxPosition() const { return std::max(0.f, content_ - viewport_); }

float ScrollPhysics::NormalizedPosition() const {
    float max = MaxPosition();
    if (max <= 0) return position_ <= 0 ? 1.f : 0.f;
    return 1.f - position_ / max;
}

void ScrollPhysics::SetNormalizedPosition(float normalized) {
    // With content 500 and viewport 200 the maximum is 300, so 0.75 gives position 75.
    position_ = (1.f - normalized) * MaxPosition();
    velocity_ = 0;
}

float ScrollPhysics::OutOfBounds(float position) const {
    if (position < 0) return position;
    float max = MaxPosition();
    return position > max ? position - max : 0.f;
}

float ScrollPhysics::RubberBand(float over) const {
    if (viewport_ <= 0) return 0;
    // The stretch grows ever more slowly and stays below the viewport height: with viewport 200,
    // an excess of 100 shows as about 43.
    float magnitude = (1.f - 1.f / (std::fabs(over) * 0.55f / viewport_ + 1.f)) * viewport_;
    return over < 0 ? -magnitude : magnitude;
}

void ScrollPhysics::BeginDrag(float pointerY) {
    dragging_ = true;
    velocity_ = 0;
    dragStartPointer_ = pointerY;
    dragStartPosition_ = position_;
    lastStepPosition_ = position_;
}

void ScrollPhysics::Drag(float pointerY) {
    if (!dragging_) return;
    // Measured from the start of the drag, not from the last call, so resistance is not applied to
    // an already resisted position.
    float wanted = dragStartPosition_ + (pointerY - dragStartPointer_);
    float over = OutOfBounds(wanted);
    // wanted - over is the nearest bound, to which the softened excess is added.
    if (over != 0 && def_.movement == ScrollMovement::Elastic) wanted = wanted - over + RubberBand(over);
    if (def_.movement == ScrollMovement::Clamped) wanted = std::clamp(wanted, 0.f, MaxPosition());
    position_ = wanted;
}

// The velocity is kept, so the next Step can coast with it.
void ScrollPhysics::EndDrag() { dragging_ = false; }

void ScrollPhysics::Wheel(float steps) {
    position_ -= steps * def_.wheelSensitivity;
    if (def_.movement == ScrollMovement::Clamped) position_ = std::clamp(position_, 0.f, MaxPosition());
}

void ScrollPhysics::Step(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        if (def_.inertia) {
            float measured = (position_ - lastStepPosition_) / dt;
            // Blends towards the measured speed to smooth out jitter: a frame of 0.02 s takes 20%
            // of the difference. The cap prevents overshooting on frames longer than 0.1 s.
            velocity_ += (measured - velocity_) * std::min(1.f, dt * 10.f);
        }
        lastStepPosition_ = position_;
        return;
    }
    float over = OutOfBounds(position_);
    if (over != 0 && def_.movement == ScrollMovement::Elastic) {
        float target = position_ - over;
        position_ = SmoothDamp(position_, target, velocity_, def_.elasticity, dt);
        if (std::fabs(velocity_) < 1) velocity_ = 0;
        // Ends the spring's ever slower approach exactly on the bound.
        if (std::fabs(position_ - target) < 0.01f) position_ = target;
    } else if (def_.inertia && velocity_ != 0) {
        // The power makes coasting independent of frame rate: at rate 0.135, a velocity of 1000
        // falls to 135 after one second.
        velocity_ *= std::pow(def_.decelerationRate, dt);
        if (std::fabs(velocity_) < 1) velocity_ = 0;
        position_ += velocity_ * dt;
    } else {
        velocity_ = 0;
    }
    if (def_.movement == ScrollMovement::Clamped) {
        float clamped = std::clamp(position_, 0.f, MaxPosition());
        if (clamped != position_) velocity_ = 0;
        position_ = clamped;
    }
    lastStepPosition_ = position_;
}

}  // namespace engine
