#pragma once
// engine::PieceMotion: a piece sliding from one cell to the next at a fixed speed, stepped
// with the frame's elapsed time. Each step moves the position toward the target by at most
// speed × dt (never past it); the slide is over when the position equals the target.

#include "engine/core/Math.h"
#include "engine/grid/TileGrid.h"

namespace engine {

class PieceMotion {
public:
    PieceMotion() = default;
    explicit PieceMotion(GridCell at) : position_(Centre(at)), target_(position_) {}

    // Starts a slide from the current position to `to` at `cellsPerSecond` (> 0).
    void SlideTo(GridCell to, float cellsPerSecond);
    // Jumps to `cell` at once, ending any slide.
    void Place(GridCell cell);
    // Advances the slide by `dt` seconds; returns true in the step that ends it.
    bool Step(double dt);

    bool moving() const { return moving_; }
    Vector2 position() const { return position_; }
    Vector2 target() const { return target_; }

    static constexpr Vector2 Centre(GridCell cell) {
        return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
    }

private:
    Vector2 position_;
    Vector2 target_;
    float speed_ = 10;
    bool moving_ = false;
};

}  // namespace engine
