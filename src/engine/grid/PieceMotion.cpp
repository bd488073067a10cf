/*
 * Moves a position in a straight line toward a target cell as time is fed in, and separately times
 * a short lean that affects only the drawn position.
 */
#include "engine/grid/PieceMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PieceMotion::SlideTo(GridCell to, float cellsPerSecond) {
    target_ = Centre(to);
    // A speed of zero or less becomes 1, so that the slide can still finish.
    speed_ = cellsPerSecond > 0 ? cellsPerSecond : 1;
    moving_ = !(position_ == target_);
}

void PieceMotion::Place(GridCell cell) {
    position_ = target_ = Centre(cell);
    moving_ = false;
    nudgeSeconds_ = nudgeTime_ = 0;
}

void PieceMotion::Nudge(GridCell toward, float depth, float seconds) {
    if (seconds <= 0) return;
    const Vector2 delta = Centre(toward) - position_;
    const float length = delta.Length();
    if (length <= 0) return;
    // Scales the direction to the length `depth`: delta (0,2) with depth 0.25 gives (0,0.25).
    nudgeDirection_ = delta * (depth / length);
    nudgeSeconds_ = seconds;
    nudgeTime_ = 0;
}

Vector2 PieceMotion::drawPosition() const {
    if (!nudging()) return position_;
    constexpr float PI = 3.14159265f;
    // For a nudge of 0.2 seconds the sine is 0 at the start, 1 at 0.1 and back near 0 at the end.
    return position_ + nudgeDirection_ * std::sin(PI * nudgeTime_ / nudgeSeconds_);
}

bool PieceMotion::Step(double dt) {
    const float step = static_cast<float>(dt > 0 ? dt : 0);
    if (nudging()) nudgeTime_ = std::min(nudgeTime_ + step, nudgeSeconds_);
    if (!moving_) return false;
    const Vector2 delta = target_ - position_;
    const float distance = delta.Length();
    const float reach = speed_ * step;
    // Also catches a distance of 0, which would otherwise be a divisor below.
    if (reach >= distance) {
        position_ = target_;
        moving_ = false;
        return true;
    }
    position_ += delta * (reach / distance);
    return false;
}

}  // namespace engine
