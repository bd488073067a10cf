#pragma once
// engine::DelayedCalls: calls scheduled by name, run after a delay of scaled frame time.
// Owned by the World, which calls RunDue() once a frame (after coroutines, before
// LateUpdate). Components use Component::Invoke, CancelInvoke and IsInvoking.
//
// Contract:
// - A call scheduled with delay d runs in the first RunDue at which Time::time() has
//   advanced d seconds (within 1e-7 s) since scheduling; with d <= 0 in the next RunDue,
//   which is the current frame's when scheduled during Update.
// - A repeating call (interval > 0) then runs again every `interval` seconds, at most once
//   a frame, until cancelled.
// - Due calls run in order of due time, then of scheduling. A call scheduled while RunDue
//   runs is not run by that same pass.
// - Several calls may share a name; Cancel(owner, name) cancels them all.
// - Calls of a component run whether it is enabled or not; the World cancels them when the
//   component is destroyed. An exception escaping a call is logged as an error.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Log;
class Time;

class DelayedCalls {
public:
    DelayedCalls(const Time& time, Log& log);

    // `owner` may be nullptr for calls that belong to no component.
    void Schedule(const Component* owner, std::string name, double delay, std::function<void()> call,
                  double repeatInterval = 0);
    // Cancels the owner's pending calls with that name; returns how many.
    std::size_t Cancel(const Component* owner, std::string_view name);
    // Cancels every pending call of the owner; returns how many.
    std::size_t CancelAll(const Component* owner);
    void CancelEverything();
    bool IsPending(const Component* owner, std::string_view name) const;
    bool IsPending(const Component* owner) const;
    std::size_t pendingCount() const;
    // Scaled seconds from now until the earliest pending call is due (0 if one is due
    // already); nullopt when none is pending. Lets an idle main loop sleep until then.
    std::optional<double> SecondsToNextCall() const;

    void RunDue();

private:
    struct Call {
        std::uint64_t sequence;
        const Component* owner;
        std::string name;
        double due;
        double interval;
        std::function<void()> fn;
        bool cancelled = false;
    };
    const Time& time_;
    Log& log_;
    std::vector<Call> calls_;
    std::uint64_t nextSequence_ = 0;
    bool running_ = false;
};

}  // namespace engine
