#pragma once
// Kelvane::PlayerInput: turns one frame of input into at most one step of the player's piece.
//
// - Keys and controller: the raw "Horizontal" and "Vertical" axes (arrow keys, WASD, d-pad,
//   left stick); a horizontal direction wins over a vertical one.
// - Touch or mouse: a touch that ends more than `swipeDeadZone` pixels from where it began
//   is a swipe along its larger component (a held horizontal key still wins over a vertical
//   swipe). A shorter one is a tap: a tap on one of the four cells next to the piece steps
//   there; a tap anywhere else, the piece's own cell included, does nothing.

#include <functional>
#include <optional>

#include "engine/core/Input.h"
#include "engine/grid/TileGrid.h"

namespace Kelvane {

struct Step {
    int dx = 0;
    int dy = 0;  // +1 is up the board
    bool operator==(const Step&) const = default;
};

// "up", "down", "left" or "right".
const char* StepName(Step step);

class PlayerInput {
public:
    float swipeDeadZone = 24;  // window pixels, the same in every direction

    // The cell under a window position, if the board is there (set by the scene).
    std::function<std::optional<engine::GridCell>(engine::Vector2)> cellAt;

    // Reads this frame's input. `player` is the piece's cell, for taps.
    std::optional<Step> Read(const engine::Input& input, engine::GridCell player);

    // Forgets a touch in progress (when moves are blocked, so a touch that began under a
    // window is not taken as a step later).
    void Reset() { touchOrigin_.reset(); }

private:
    std::optional<engine::Vector2> touchOrigin_;
};

}  // namespace Kelvane
