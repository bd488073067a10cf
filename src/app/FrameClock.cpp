/*
 * Pays out real time in whole slices and carries the rest: 0.04 s from an empty balance pays two
 * and keeps about 0.0067 s.
 */
#include "FrameClock.h"

#include <cmath>

namespace Kelvane {

FrameClock::FrameClock(std::optional<double> fixedDt, bool headless) : fixed_(fixedDt) {
    if (!fixed_ && headless) {
        fixed_ = SLICE;
    }
}

int FrameClock::Pay(double realSeconds, int maxSlices) {
    if (fixed_) {
        return 1;
    }
    if (!std::isfinite(realSeconds) || realSeconds < 0) {
        realSeconds = 0;
    }
    carried_ += realSeconds;
    // A tiny tolerance so 1/60 s measured as 0.016666 still pays one slice.
    const double due = std::floor((carried_ + 1e-9) / SLICE);
    // Compared as a double, before the cast, since a huge count would not fit an int. With a limit
    // of 5, 0.2 s pays 5 and forgets the rest.
    if (due > maxSlices) {
        carried_ = 0;
        return maxSlices;
    }
    const int slices = static_cast<int>(due);
    carried_ -= slices * SLICE;
    if (carried_ < 0) {
        carried_ = 0;
    }
    return slices;
}

int FrameClock::Advance(double realSeconds) { return Pay(realSeconds, MAX_SLICES_PER_FRAME); }

int FrameClock::AdvanceAfterWait(double realSeconds) { return Pay(realSeconds, MAX_SLICES_AFTER_WAIT); }

}  // namespace Kelvane
