#pragma once
// engine::PieceMotion: a piece sliding from one cell to the next at a fixed speed, stepped
// with the frame's elapsed time. Each step moves the position toward the target by at most
// speed × dt (never past it); the slide is over when the position equals the target.
//
// A nudge is the drawn lean of a piece that bumps, chops or strikes without leaving its
// cell: drawPosition() swings toward a neighbour and back (a half sine over the nudge's
// time) while position(), the piece's place for the rules, stays put.

#include "engine/core/Math.h"
#include "engine/grid/TileGrid.h"

namespace engine {

class PieceMotion {
public:
    PieceMotion() = default;
    explicit PieceMotion(GridCell at) : position_(Centre(at)), target_(position_) {}

    // Starts a slide from the current position to `to` at `cellsPerSecond` (> 0).
    void SlideTo(GridCell to, float cellsPerSecond);
    // Jumps to `cell` at once, ending any slide and nudge.
    void Place(GridCell cell);
    // Leans the drawn piece `depth` cells toward `toward` and back over `seconds` (a new
    // nudge replaces a running one; seconds <= 0 does nothing).
    void Nudge(GridCell toward, float depth, float seconds);
    // Advances the slide and the nudge by `dt` seconds; returns true in the step that ends
    // the slide.
    bool Step(double dt);

    bool moving() const { return moving_; }
    bool nudging() const { return nudgeTime_ < nudgeSeconds_; }
    Vector2 position() const { return position_; }
    Vector2 target() const { return target_; }
    // Where the piece is drawn: its position plus the nudge's lean.
    Vector2 drawPosition() const;

    static constexpr Vector2 Centre(GridCell cell) {
        return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
    }

private:
    Vector2 position_;
    Vector2 target_;
    float speed_ = 10;
    bool moving_ = false;
    Vector2 nudgeDirection_;  // unit vector times the depth
    float nudgeSeconds_ = 0;
    float nudgeTime_ = 0;
};

}  // namespace engine
