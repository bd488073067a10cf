#include "IdleWait.h"

#include <algorithm>

namespace Kelvane {

WaitPlan PlanWait(const IdleState& state) {
    const double slice = std::max(0.0, state.untilNextSlice);
    if (state.neverIdle || state.unchangedFrames < IDLE_AFTER_FRAMES) {
        return {slice, false};
    }
    double wait = MAX_IDLE_WAIT;
    if (state.untilNextTimer) {
        wait = std::min(wait, std::max(0.0, *state.untilNextTimer));
    }
    // A timer due within the current slice is met by the normal frame.
    if (wait <= slice) {
        return {slice, false};
    }
    return {wait, true};
}

}  // namespace Kelvane
