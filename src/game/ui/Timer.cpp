/*
 * Adds up the time its owner passes in and turns passing the target into events. Loop lets time
 * through only while playing, UpdateTimer adds it, and ReachTargetTime picks another round or the
 * end. Nothing is written after an event is raised, so changes a handler makes to the timer stand.
 */
#include "game/ui/Timer.h"

#include <charconv>

#include "engine/core/Time.h"

namespace {

const char* StateName(TimerState state) {
    switch (state) {
        case TimerState::Stopped: return "Stopped";
        case TimerState::Paused: return "Paused";
        case TimerState::Playing: return "Playing";
    }
    return "Stopped";
}

// Shortest text that reads back as the same float ("0", "0.5", "1.1").
std::string ShortestFloat(float value) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the returned end.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

std::string Timer::ToString() const {
    return std::string("Timer: State: ") + StateName(timerState) + ", Time: " + ShortestFloat(currentTime) +
           ", Repeats: " + std::to_string(currentRepeats);
}

void Timer::Set(float myTargetTime, int myTargetRepeats) {
    targetTime(myTargetTime);
    targetRepeats = myTargetRepeats;
    // A target of 0 is allowed here and ends on the first advance above 0; in the overload below,
    // 0 turns the check off.
    useTargetTime = myTargetRepeats > 0 && myTargetTime >= 0;
}

void Timer::Set(float myTargetTime, bool myRepeatForever) {
    repeatForever = myRepeatForever;
    targetTime(myTargetTime);
    useTargetTime = myTargetTime > 0;
}

void Timer::Start() {
    timerState = TimerState::Playing;
    OnStart.Invoke();
}

void Timer::Pause() { timerState = TimerState::Paused; }

void Timer::Stop() {
    Reset();
    timerState = TimerState::Stopped;
}

void Timer::Reset() {
    currentTime = 0;
    currentRepeats = 0;
}

void Timer::Loop(const engine::Time& time) { Loop(static_cast<float>(time.deltaTime())); }

void Timer::Loop(float _deltaTime) {
    if (timerState == TimerState::Playing) UpdateTimer(_deltaTime);
}

float Timer::GetNormalizedTime() const { return currentTime / targetTime(); }

void Timer::UpdateTimer(float _deltaTime) {
    currentTime += _deltaTime;
    if (useTargetTime && currentTime > targetTime()) ReachTargetTime();
}

void Timer::ReachTargetTime() {
    currentRepeats += 1;
    // With targetRepeats 3, the first two rounds raise OnRepeat and the third raises OnComplete.
    // With repeatForever the count goes on rising and OnComplete is not reached.
    if (currentRepeats < targetRepeats || repeatForever) {
        currentTime = 0;
        OnRepeat.Invoke();
        return;
    }
    // Subscribers see a stopped, zeroed timer and may start it again.
    Stop();
    OnComplete.Invoke();
}
