/*
 * Keeps a list of named, timed calls and starts the ones that have fallen due. Schedule appends an
 * entry with an absolute due time, and RunDue picks entries by sequence number and runs them.
 * Cancelling flags an entry; flagged entries are erased at once outside a pass, otherwise when
 * RunDue ends. The queries skip flagged entries, so leftovers during a pass don't show.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Summed frame times carry rounding: ten steps of 0.1 come out just under 1.0, and without this
// slack a call due at 1.0 would wait another frame.
constexpr double TIME_TOLERANCE = 1e-7;  // see Coroutine.cpp
}

DelayedCalls::DelayedCalls(const Time& time, Log& log) : time_(time), log_(log) {}

void DelayedCalls::Schedule(const Component* owner, std::string name, double delay, std::function<void()> call,
                            double repeatInterval) {
    // NaN and negative delays become 0. Positive infinity stays infinite, so that call is pending
    // but never falls due.
    if (!std::isfinite(delay) || delay < 0) delay = delay > 0 ? HUGE_VAL : 0;
    if (!std::isfinite(repeatInterval) || repeatInterval < 0) repeatInterval = 0;
    calls_.push_back({++nextSequence_, owner, std::move(name), time_.time() + delay, repeatInterval, std::move(call)});
}

std::size_t DelayedCalls::Cancel(const Component* owner, std::string_view name) {
    std::size_t n = 0;
    for (Call& c : calls_)
        if (!c.cancelled && c.owner == owner && c.name == name) {
            c.cancelled = true;
            ++n;
        }
    if (!running_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    return n;
}

std::size_t DelayedCalls::CancelAll(const Component* owner) {
    std::size_t n = 0;
    for (Call& c : calls_)
        if (!c.cancelled && c.owner == owner) {
            c.cancelled = true;
            ++n;
        }
    if (!running_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    return n;
}

void DelayedCalls::CancelEverything() {
    for (Call& c : calls_) c.cancelled = true;
    if (!running_) calls_.clear();
}

bool DelayedCalls::IsPending(const Component* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; });
}

bool DelayedCalls::IsPending(const Component* owner) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

std::size_t DelayedCalls::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

std::optional<double> DelayedCalls::SecondsToNextCall() const {
    std::optional<double> next;
    for (const Call& c : calls_) {
        if (c.cancelled) continue;
        const double left = std::max(0.0, c.due - time_.time());
        if (!next || left < *next) next = left;
    }
    return next;
}

void DelayedCalls::RunDue() {
    const double now = time_.time();
    const std::uint64_t lastSequence = nextSequence_;
    // The list is fixed before the first call starts, so whatever a running call schedules waits
    // for a later pass.
    std::vector<std::uint64_t> due;
    {
        std::vector<const Call*> ready;
        for (const Call& c : calls_)
            if (!c.cancelled && c.sequence <= lastSequence && now + TIME_TOLERANCE >= c.due) ready.push_back(&c);
        std::stable_sort(ready.begin(), ready.end(), [](const Call* a, const Call* b) { return a->due < b->due; });
        for (const Call* c : ready) due.push_back(c->sequence);
    }
    running_ = true;
    for (std::uint64_t sequence : due) {
        // Calls may schedule or cancel others, which can move the vector: find it again.
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.sequence == sequence; });
        if (it == calls_.end() || it->cancelled) continue;
        // Copied because the call may schedule others and reallocate the vector, which would
        // destroy the function while it runs.
        std::function<void()> fn = it->fn;
        if (it->interval > 0) {
            // Counting from the old due time avoids drift. With interval 0.5 and due 1.0, a frame
            // at 2.2 runs the call and sets 1.5; the next two frames run it again and leave 2.5.
            it->due += it->interval;  // a long frame catches up one call a frame
        } else {
            // Flagged before it runs, so inside the call IsPending no longer counts it, while a
            // new call it schedules under the same name does count.
            it->cancelled = true;  // a one-shot call is done once it starts
        }
        const std::string name = it->name;
        try {
            fn();
        } catch (const std::exception& e) {
            log_.Error("Delayed call '" + name + "' threw: " + e.what());
        } catch (...) {
            log_.Error("Delayed call '" + name + "' threw an exception of unknown type");
        }
    }
    running_ = false;
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace engine
