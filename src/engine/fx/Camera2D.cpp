/*
 * Turns a followed point into a smoothed, bounded view centre and converts between world and
 * window coordinates around it. LateUpdate feeds Step, which collects the pre-movers' influence,
 * builds a clamped aim and passes it to SmoothDamp; velocity_ carries the motion from one step to
 * the next. The limits are computed afresh from bounds and the view size at each clamp, so a
 * change to either takes effect without further bookkeeping.
 */
#include "engine/fx/Camera2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    if (smoothTime <= 0) {
        velocity = 0;
        return target;
    }
    // The usual rational approximation of exp(-x) for a critically damped spring.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // With smoothTime 0.15 and deltaTime 0.015, x is 0.2 and decay about 0.819; from rest at 1
    // toward 0 the result is (1 + 0.2) * 0.819, about 0.983.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Arriving past the target would swing back: stop on it instead.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float deltaTime) {
    return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime)};
}

void Camera2D::SetViewport(const RectF& viewport, float pixelsPerUnit) {
    viewport_ = viewport;
    pixelsPerUnit_ = pixelsPerUnit;
    // A new view size moves the limits: never show past the bounds, even before a step.
    position_ = Clamp(position_);
}

Vector2 Camera2D::viewSize() const {
    if (pixelsPerUnit_ <= 0) return {0, 0};
    return {viewport_.w / pixelsPerUnit_, viewport_.h / pixelsPerUnit_};
}

Vector2 Camera2D::MinPosition() const {
    if (!bounds) return {-INFINITY, -INFINITY};
    const Vector2 half = viewSize() / 2;
    // Bounds -0.5 to 7.5 with a view 6 wide give 2.5 here and 4.5 in MaxPosition; a view 10 wide
    // gives 3.5 in both. The two share one test so that low does not pass high, which std::clamp
    // requires.
    const auto low = [](float min, float max, float h) { return max - min <= 2 * h ? (min + max) / 2 : min + h; };
    return {low(bounds->minX, bounds->maxX, half.x), low(bounds->minY, bounds->maxY, half.y)};
}

Vector2 Camera2D::MaxPosition() const {
    if (!bounds) return {INFINITY, INFINITY};
    const Vector2 half = viewSize() / 2;
    const auto high = [](float min, float max, float h) { return max - min <= 2 * h ? (min + max) / 2 : max - h; };
    return {high(bounds->minX, bounds->maxX, half.x), high(bounds->minY, bounds->maxY, half.y)};
}

Vector2 Camera2D::Clamp(Vector2 p) const {
    const Vector2 low = MinPosition(), high = MaxPosition();
    return {std::clamp(p.x, low.x, high.x), std::clamp(p.y, low.y, high.y)};
}

// Influence lasts one step, so a pre-mover has to apply it again in each PreMove. PreMove must not
// add or remove pre-movers, since that would invalidate the loop over the list.
void Camera2D::Step(float deltaTime) {
    influence_ = {0, 0};
    for (CameraPreMover* mover : preMovers_) mover->PreMove(deltaTime);
    const std::optional<Vector2> followed = target ? target() : std::nullopt;
    // The inner clamp keeps influence effective at an edge: with a limit of 4.5, a target at 20
    // and influence -1 aim at 3.5, whereas 19 clamped once would stay at 4.5.
    const Vector2 aim = Clamp(Clamp(followed.value_or(position_)) + influence_);
    // Until the view has a size the clamp is not final: keep on the aim, then start from it.
    if (!placed_ || pixelsPerUnit_ <= 0) {
        position_ = aim;
        velocity_ = {0, 0};
        placed_ = pixelsPerUnit_ > 0;
        return;
    }
    // bounds can be reassigned directly between steps, so the smoothed position may still lie
    // outside the new limits.
    position_ = Clamp(SmoothDamp(position_, aim, velocity_, smoothness, deltaTime));
}

void Camera2D::Reset() {
    placed_ = false;
    velocity_ = {0, 0};
    for (CameraPreMover* mover : preMovers_) mover->OnReset();
}

void Camera2D::AddPreMover(CameraPreMover& mover) {
    // Removing first keeps a repeated add from running the mover twice. Equal orders keep their
    // order of registration, because upper_bound inserts after them.
    RemovePreMover(mover);
    const auto at = std::upper_bound(preMovers_.begin(), preMovers_.end(), &mover,
                                     [](const CameraPreMover* a, const CameraPreMover* b) { return a->PrMOrder() < b->PrMOrder(); });
    preMovers_.insert(at, &mover);
}

void Camera2D::RemovePreMover(CameraPreMover& mover) {
    preMovers_.erase(std::remove(preMovers_.begin(), preMovers_.end(), &mover), preMovers_.end());
}

PointF Camera2D::WorldToScreen(float x, float y) const {
    const PointF centre = viewport_.Center();
    // World y points up and window y down, hence the minus: at scale 96, one unit above the centre
    // is 96 pixels less.
    return {centre.x + (x - position_.x) * pixelsPerUnit_, centre.y - (y - position_.y) * pixelsPerUnit_};
}

Vector2 Camera2D::ScreenToWorld(float x, float y) const {
    if (pixelsPerUnit_ <= 0) return position_;
    const PointF centre = viewport_.Center();
    return {position_.x + (x - centre.x) / pixelsPerUnit_, position_.y - (y - centre.y) / pixelsPerUnit_};
}

// Running after Update lets the camera follow where the target moved in this same frame.
void Camera2D::LateUpdate() { Step(static_cast<float>(world().time().deltaTime())); }

}  // namespace engine
