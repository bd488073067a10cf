/*
 * Runs coroutines as tasks kept by id, each holding the root of a chain of nested routines. A
 * co_await stores its wait in the promise of the innermost routine, the leaf; ResumeDue() walks
 * from root to leaf, tests that wait and resumes the leaf when it is over. While a task is marked
 * running its frame must stay alive, so Stop() then sets a flag, and the frame is destroyed after
 * control has come back.
 */
#include "engine/core/Coroutine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Frame times are sums of doubles; this absorbs their rounding so that, say, six steps of
// 1/60 s satisfy a 0.1 s wait.
constexpr double TIME_TOLERANCE = 1e-7;

// NaN and negative infinity become 0, so the wait ends in the next frame's pass; positive infinity
// stays infinite and is never due.
double Seconds(double s) { return std::isfinite(s) ? s : (s > 0 ? HUGE_VAL : 0.0); }
}  // namespace

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = detail::WaitFrame{runner->time().frameCount()};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitSeconds w) {
    const Time& t = runner->time();
    // The due time is absolute: waiting 0.5 s at time 2.0 gives 2.5. The frame number makes even a
    // wait of 0 last until the next frame.
    wait = detail::WaitTime{t.time() + Seconds(w.seconds), t.frameCount(), false};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitSecondsRealtime w) {
    const Time& t = runner->time();
    wait = detail::WaitTime{t.unscaledTime() + Seconds(w.seconds), t.frameCount(), true};
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(WaitUntil w) {
    wait = detail::WaitCondition{std::move(w.condition), runner->time().frameCount()};
    return {};
}

CoroutineRunner::CoroutineRunner(const Time& time, Log& log) : time_(time), log_(log) {}

CoroutineRunner::~CoroutineRunner() { StopEverything(); }

CoroutineId CoroutineRunner::Start(Coroutine routine, const Component* owner) {
    Coroutine::Handle root = routine.Release();
    if (!root) return 0;
    // Needed before the first resume, because await_transform reads the clock through it.
    root.promise().runner = this;
    const CoroutineId id = ++nextId_;
    tasks_.emplace(id, Task{root, owner});
    Resume(id);
    return id;
}

void CoroutineRunner::Stop(CoroutineId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    if (it->second.running) {
        it->second.stopRequested = true;  // destroyed when it suspends
        return;
    }
    // Nested routines go with the root, as each promise destroys its child.
    it->second.root.destroy();
    tasks_.erase(it);
}

void CoroutineRunner::StopAll(const Component* owner) {
    // Ids are collected first because Stop erases from tasks_, which would invalidate the loop's
    // iterator.
    std::vector<CoroutineId> ids;
    for (const auto& [id, task] : tasks_)
        if (task.owner == owner) ids.push_back(id);
    for (CoroutineId id : ids) Stop(id);
}

void CoroutineRunner::StopEverything() {
    std::vector<CoroutineId> ids;
    for (const auto& [id, task] : tasks_) ids.push_back(id);
    for (CoroutineId id : ids) Stop(id);
}

bool CoroutineRunner::IsRunning(CoroutineId id) const {
    auto it = tasks_.find(id);
    return it != tasks_.end() && !it->second.stopRequested;
}

const Component* CoroutineRunner::OwnerOf(CoroutineId id) const {
    auto it = tasks_.find(id);
    return it == tasks_.end() ? nullptr : it->second.owner;
}

std::size_t CoroutineRunner::RunningCount(const Component* owner) const {
    std::size_t n = 0;
    for (const auto& [id, task] : tasks_)
        if (task.owner == owner && !task.stopRequested) ++n;
    return n;
}

bool CoroutineRunner::IsDue(Coroutine::promise_type& leaf) const {
    const std::int64_t frame = time_.frameCount();
    // A wait begun in frame 10 is first due in frame 11.
    if (auto* w = std::get_if<detail::WaitFrame>(&leaf.wait)) return frame > w->afterFrame;
    if (auto* w = std::get_if<detail::WaitTime>(&leaf.wait)) {
        const double now = w->unscaled ? time_.unscaledTime() : time_.time();
        return frame > w->afterFrame && now + TIME_TOLERANCE >= w->due;
    }
    // An empty condition counts as true, so it acts like NextFrame.
    if (auto* w = std::get_if<detail::WaitCondition>(&leaf.wait))
        return frame > w->afterFrame && (!w->condition || w->condition());
    return std::holds_alternative<detail::WaitNone>(leaf.wait);
}

std::optional<double> CoroutineRunner::RealSecondsToNextTimedWait(double timeScale) const {
    std::optional<double> next;
    for (const auto& [id, task] : tasks_) {
        if (task.stopRequested) continue;
        Coroutine::Handle leaf = task.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        const auto* w = std::get_if<detail::WaitTime>(&leaf.promise().wait);
        if (!w || (!w->unscaled && timeScale <= 0)) continue;
        // Scaled time is converted to real time: 1 s left at scale 0.5 is 2 real seconds. An
        // overdue wait comes out negative and is raised to 0 below.
        const double left = w->unscaled ? w->due - time_.unscaledTime() : (w->due - time_.time()) / timeScale;
        if (!next || left < *next) next = std::max(0.0, left);
    }
    return next;
}

void CoroutineRunner::ResumeDue() {
    // The ids are copied because a resumed routine can start or stop others. The map is ordered by
    // id and ids only grow, which gives start order; each id is looked up again since its task may
    // be gone.
    std::vector<CoroutineId> ids;
    ids.reserve(tasks_.size());
    for (const auto& [id, task] : tasks_) ids.push_back(id);
    for (CoroutineId id : ids) {
        auto it = tasks_.find(id);
        if (it == tasks_.end() || it->second.stopRequested) continue;
        Coroutine::Handle leaf = it->second.root;
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool due = false;
        it->second.running = true;  // a WaitUntil condition may try to stop this routine
        try {
            due = IsDue(leaf.promise());
        } catch (const std::exception& e) {
            log_.Error(std::string("Coroutine wait condition threw: ") + e.what());
            it->second.stopRequested = true;
        }
        it->second.running = false;
        if (it->second.stopRequested) {
            // `running` is false again, so this call destroys the frame instead of setting the
            // flag.
            Stop(id);
            continue;
        }
        if (due) Resume(id);
    }
}

void CoroutineRunner::Resume(CoroutineId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    Coroutine::Handle leaf = it->second.root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    leaf.promise().wait = detail::WaitNone{};
    it->second.running = true;
    // Returns when the chain suspends or ends: a nested routine that ends continues its parent
    // within this same call.
    leaf.resume();
    // The routine may have started or stopped others: look the task up again.
    it = tasks_.find(id);
    // The task is still in the map: while `running` was set, Stop could only flag it.
    it->second.running = false;
    if (it->second.stopRequested || it->second.root.done()) Finish(id);
}

void CoroutineRunner::Finish(CoroutineId id) {
    auto it = tasks_.find(id);
    Coroutine::Handle root = it->second.root;
    // A nested routine's error is rethrown in its parent, so it shows up here only if no routine
    // up the chain caught it. A routine that was stopped midway is not done and logs nothing.
    if (root.done() && root.promise().error) {
        try {
            std::rethrow_exception(root.promise().error);
        } catch (const std::exception& e) {
            log_.Error(std::string("Coroutine ended by an exception: ") + e.what());
        } catch (...) {
            log_.Error("Coroutine ended by an exception of unknown type");
        }
    }
    root.destroy();
    tasks_.erase(it);
}

}  // namespace engine
