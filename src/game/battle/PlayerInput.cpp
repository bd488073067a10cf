/*
 * Turns keys and touches into one step per call to Read. A gesture spans several calls:
 * touchOrigin_ keeps where it began until its end is read, and an end without a stored origin
 * leaves the keys to decide.
 */
#include "game/battle/PlayerInput.h"

#include <cmath>

namespace Kelvane {

const char* StepName(Step step) {
    if (step.dx > 0) return "right";
    if (step.dx < 0) return "left";
    return step.dy > 0 ? "up" : "down";
}

std::optional<Step> PlayerInput::Read(const engine::Input& input, engine::GridCell player) {
    int h = static_cast<int>(input.GetAxisRaw("Horizontal"));
    int v = static_cast<int>(input.GetAxisRaw("Vertical"));
    if (input.touchCount() > 0) {
        const engine::Touch& touch = input.GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) touchOrigin_ = touch.position;
        if (touch.phase == engine::TouchPhase::Ended && touchOrigin_) {
            const engine::Vector2 origin = *touchOrigin_;
            touchOrigin_.reset();
            const float dx = touch.position.x - origin.x;
            const float dy = origin.y - touch.position.y;  // window y runs down, the board's up
            // The larger component is measured, not the length: with a dead zone of 24, a drag of
            // (20, 20) is still a tap.
            if (std::max(std::fabs(dx), std::fabs(dy)) <= swipeDeadZone) {
                // A tap: only a neighbouring cell is a step.
                if (!cellAt) return std::nullopt;
                const std::optional<engine::GridCell> cell = cellAt(touch.position);
                if (!cell) return std::nullopt;
                const engine::GridCell d = *cell - player;
                if (std::abs(d.x) + std::abs(d.y) != 1) return std::nullopt;
                return Step{d.x, d.y};
            }
            if (std::fabs(dx) > std::fabs(dy)) return Step{dx > 0 ? 1 : -1, 0};
            // Equal components count as vertical. Setting v instead of returning leaves the held
            // horizontal key its say below.
            v = dy > 0 ? 1 : -1;
        }
    }
    if (h != 0) v = 0;
    if (h == 0 && v == 0) return std::nullopt;
    return Step{h, v};
}

}  // namespace Kelvane
