#pragma once
// Turns the time between frames into engine steps. With a fixed frame time every frame
// is one step of that length (tests, headless runs, --dt). With real time, elapsed time is
// saved up and paid out in fixed 1/60 s slices, so the game steps the same way at any
// display rate; a long stall (a dragged window, a debugger) is dropped beyond a few
// slices instead of being replayed all at once.

#include <optional>

namespace Kelvane {

class FrameClock {
public:
    static constexpr double SLICE = 1.0 / 60.0;
    static constexpr int MAX_SLICES_PER_FRAME = 5;
    // What AdvanceAfterWait pays at most: a few seconds, so a machine waking from sleep
    // does not replay its nap.
    static constexpr int MAX_SLICES_AFTER_WAIT = 180;

    // `fixedDt`: the --dt value; absent means real time, unless `headless`, which then
    // uses SLICE per frame (a headless run has no display to keep up with).
    FrameClock(std::optional<double> fixedDt, bool headless);

    bool Fixed() const { return fixed_.has_value(); }
    // With a fixed frame time: 1 step of StepSeconds(). With real time: the number of
    // SLICE steps that `realSeconds` (time since the previous frame) pays for, the
    // remainder carried to the next frame.
    int Advance(double realSeconds);
    // As Advance, for time the loop chose to spend waiting for input because nothing was
    // changing on screen: it is no stall, so it is paid in full (up to
    // MAX_SLICES_AFTER_WAIT), and the game's timers see all of it pass.
    int AdvanceAfterWait(double realSeconds);
    double StepSeconds() const { return fixed_.value_or(SLICE); }
    // Unpaid real time carried to the next frame.
    double Carried() const { return carried_; }

private:
    int Pay(double realSeconds, int maxSlices);

    std::optional<double> fixed_;
    double carried_ = 0;
};

}  // namespace Kelvane
