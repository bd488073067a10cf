#pragma once
// How long the main loop waits for input before its next frame. While the picture changes
// it waits only for the next 1/60 s slice. Once the picture has stood still for
// IDLE_AFTER_FRAMES frames the game is idle: it sleeps until the next known timer
// (World::RealSecondsToNextTimer), but never longer than MAX_IDLE_WAIT, because waits on a
// frame or a condition (and timers counted in Update) are only found out by stepping. Any
// input ends the wait at once (the loop waits with SDL_WaitEventTimeout).

#include <optional>

namespace Kelvane {

struct IdleState {
    double untilNextSlice = 0;               // real seconds until the clock pays a slice
    int unchangedFrames = 0;                 // frames in a row that drew the same picture
    std::optional<double> untilNextTimer;    // real seconds, from the World
    bool neverIdle = false;                  // e.g. an autoplay, which runs flat out
};

struct WaitPlan {
    double seconds = 0;  // how long to wait for an event (0: not at all)
    bool idle = false;   // the wait is an idle one: the time it takes is paid in full
};

inline constexpr int IDLE_AFTER_FRAMES = 30;    // half a second of frames that did not change
inline constexpr double MAX_IDLE_WAIT = 0.1;    // the longest sleep without stepping

WaitPlan PlanWait(const IdleState& state);

}  // namespace Kelvane
