#include "engine/grid/PieceMotion.h"

namespace engine {

void PieceMotion::SlideTo(GridCell to, float cellsPerSecond) {
    target_ = Centre(to);
    speed_ = cellsPerSecond > 0 ? cellsPerSecond : 1;
    moving_ = !(position_ == target_);
}

void PieceMotion::Place(GridCell cell) {
    position_ = target_ = Centre(cell);
    moving_ = false;
}

bool PieceMotion::Step(double dt) {
    if (!moving_) return false;
    const Vector2 delta = target_ - position_;
    const float distance = delta.Length();
    const float reach = speed_ * static_cast<float>(dt > 0 ? dt : 0);
    if (reach >= distance) {
        position_ = target_;
        moving_ = false;
        return true;
    }
    position_ += delta * (reach / distance);
    return false;
}

}  // namespace engine
