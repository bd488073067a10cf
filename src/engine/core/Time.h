#pragma once
// engine::Time: the frame clock. The main loop (or a test) passes each frame's real delta
// to World::Step; the engine never reads a clock. Owned by the World.

#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of scaled time of the current frame: unscaledDeltaTime() * timeScale() as it
    // was when the frame began.
    double deltaTime() const { return deltaTime_; }
    // Seconds of real time of the current frame, as passed to World::Step.
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since the first frame, including the current one.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // 1 during the first frame, 0 before any; counts World::Step calls.
    std::int64_t frameCount() const { return frameCount_; }

    double timeScale() const { return timeScale_; }
    // Takes effect from the next frame. A negative or non-finite scale is stored as 0.
    void SetTimeScale(double scale);

    // Starts a frame. Called by World::Step; a negative or non-finite delta counts as 0.
    void BeginFrame(double unscaledDelta);

private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double timeScale_ = 1;
    std::int64_t frameCount_ = 0;
};

}  // namespace engine
