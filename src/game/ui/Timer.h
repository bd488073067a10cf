#pragma once
// Timer: a frame-driven stopwatch with an optional target time and a repeat count. It
// owns no clock: its owner advances it once a frame with Loop(dt). When the time passes
// the target (strictly), one repeat ends: the timer either starts the next repeat from 0
// (the overshoot is dropped) or stops and raises OnComplete. At most one repeat ends per
// advance. Main thread only; the timer does not own its subscribers.

#include <cstdint>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class Time;
}

enum class TimerState : std::int32_t { Stopped = 0, Paused = 1, Playing = 2 };

class Timer {
public:
    // Counts up only: targetRepeats 1 and no target check.
    Timer() = default;
    explicit Timer(float myTargetTime) { Set(myTargetTime, 1); }
    Timer(float myTargetTime, int myTargetRepeats) { Set(myTargetTime, myTargetRepeats); }
    Timer(float myTargetTime, bool myRepeatForever) { Set(myTargetTime, myRepeatForever); }
    virtual ~Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // "Timer: State: Playing, Time: 0.5, Repeats: 1", for diagnostics.
    virtual std::string ToString() const;

    // Target check on when myTargetRepeats > 0 and myTargetTime >= 0; repeatForever kept.
    virtual void Set(float myTargetTime, int myTargetRepeats);
    // Target check on when myTargetTime > 0 (strictly); targetRepeats kept.
    virtual void Set(float myTargetTime, bool myRepeatForever);
    // Playing, then OnStart. Time and repeats are kept, so a paused timer resumes.
    virtual void Start();
    virtual void Pause();
    // Reset, then Stopped.
    virtual void Stop();
    // Zeroes time and repeats; the state is kept (a playing timer plays on from 0).
    virtual void Reset();
    // Loop with the engine's frame time (there is no global clock, so it is passed in).
    virtual void Loop(const engine::Time& time);
    // Advances by _deltaTime while Playing; otherwise does nothing.
    virtual void Loop(float _deltaTime);
    // currentTime / targetTime, unclamped (unbounded for a target of 0).
    virtual float GetNormalizedTime() const;

    float targetTime() const { return _targetTime; }
    void targetTime(float value) { _targetTime = value; }

    TimerState timerState = TimerState::Stopped;
    float currentTime = 0;
    bool useTargetTime = false;
    std::int32_t currentRepeats = 0;
    std::int32_t targetRepeats = 1;
    bool repeatForever = false;

    engine::Event<> OnStart;
    engine::Event<> OnRepeat;
    engine::Event<> OnComplete;

protected:
    // Advances whatever the state (Loop checks it).
    virtual void UpdateTimer(float _deltaTime);
    virtual void ReachTargetTime();

private:
    float _targetTime = 0;
};
