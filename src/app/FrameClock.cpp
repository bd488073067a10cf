#include "FrameClock.h"

#include <cmath>

namespace Kelvane {

FrameClock::FrameClock(std::optional<double> fixedDt, bool headless) : fixed_(fixedDt) {
    if (!fixed_ && headless) {
        fixed_ = SLICE;
    }
}

int FrameClock::Advance(double realSeconds) {
    if (fixed_) {
        return 1;
    }
    if (!std::isfinite(realSeconds) || realSeconds < 0) {
        realSeconds = 0;
    }
    carried_ += realSeconds;
    // A tiny tolerance so 1/60 s measured as 0.016666 still pays one slice.
    int slices = static_cast<int>(std::floor((carried_ + 1e-9) / SLICE));
    carried_ -= slices * SLICE;
    if (carried_ < 0) {
        carried_ = 0;
    }
    if (slices > MAX_SLICES_PER_FRAME) {
        slices = MAX_SLICES_PER_FRAME;
        carried_ = 0;
    }
    return slices;
}

}  // namespace Kelvane
