/*
 * Turns each frame's real delta into running totals of scaled and unscaled time.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace engine {

void Time::SetTimeScale(double scale) { timeScale_ = std::isfinite(scale) && scale > 0 ? scale : 0; }

void Time::BeginFrame(double unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    // At scale 0.5, a delta of 0.02 adds 0.01 here.
    time_ += deltaTime_;
}

}  // namespace engine
