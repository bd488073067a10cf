#pragma once
// C++20 coroutines resumed by the World once per frame (after Update, before LateUpdate).
//
//   engine::Coroutine RevealLines(LinesView& view) {
//       for (auto& line : view.lines) {
//           line.Show();
//           co_await engine::WaitSeconds{0.1};       // scaled frame time
//       }
//       co_await engine::NextFrame{};
//       co_await engine::WaitUntil{[&] { return view.done; }};
//       co_await FadeIn(view);                       // runs a nested routine to its end
//   }
//   CoroutineId id = component.StartCoroutine(RevealLines(view));
//
// Contract:
// - Start runs the body at once up to its first co_await (or its end).
// - Every wait lasts at least until the next frame's coroutine pass. WaitSeconds{s} resumes
//   in the first pass at which Time::time() has advanced s seconds (within 1e-7 s) since the
//   co_await; WaitSecondsRealtime uses unscaled time; WaitUntil checks its condition once a
//   pass from the next frame on and resumes in the first pass where it is true.
// - co_await on a Coroutine runs it to its end, then resumes the awaiting one in the same
//   pass; an exception thrown by it propagates into the awaiting routine.
// - An exception escaping a started routine ends it and is logged as an error.
// - Stopping a routine (itself included, from inside) destroys its frame; a routine running
//   at that moment is destroyed when it next suspends. Routines owned by a component stop
//   when the component is destroyed or its game object becomes inactive (not when only the
//   component is disabled).
// - A Coroutine object owns its frame until it is started or awaited; dropping an
//   unstarted one destroys the frame without running it.
// - Write routines as member or free functions and pass what they need as parameters
//   (copied into the frame). A capturing lambda that is a coroutine keeps its captures in
//   the lambda object, not in the frame: the lambda must outlive the routine.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Component;
class Log;
class Time;
class CoroutineRunner;

struct NextFrame {};
struct WaitSeconds {
    double seconds = 0;
};
struct WaitSecondsRealtime {
    double seconds = 0;
};
struct WaitUntil {
    std::function<bool()> condition;
};

// Identifies a started routine; 0 is never used.
using CoroutineId = std::uint64_t;

namespace detail {
struct WaitNone {};
struct WaitFrame {
    std::int64_t afterFrame;
};
struct WaitTime {
    double due;
    std::int64_t afterFrame;
    bool unscaled;
};
struct WaitCondition {
    std::function<bool()> condition;
    std::int64_t afterFrame;
};
struct WaitChild {};
using Wait = std::variant<WaitNone, WaitFrame, WaitTime, WaitCondition, WaitChild>;
}  // namespace detail

class [[nodiscard]] Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::Wait wait;
        CoroutineRunner* runner = nullptr;
        Handle child;   // the nested routine this one awaits, owned
        Handle parent;  // set while this one runs nested
        std::exception_ptr error;

        ~promise_type() {
            if (child) child.destroy();
        }
        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle self) noexcept {
                    // A nested routine hands control straight back to the one awaiting it.
                    if (Handle parent = self.promise().parent) return parent;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Waits record themselves in the promise; the runner checks them each frame.
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds wait);
        std::suspend_always await_transform(WaitSecondsRealtime wait);
        std::suspend_always await_transform(WaitUntil wait);
        auto await_transform(Coroutine&& nested) {
            struct NestedAwaiter {
                Handle nested;
                promise_type* self;
                bool await_ready() const noexcept { return !nested || nested.done(); }
                std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
                    self->child = nested;
                    self->wait = detail::WaitChild{};
                    nested.promise().parent = awaiting;
                    nested.promise().runner = self->runner;
                    return nested;  // run the nested routine now, up to its first wait
                }
                void await_resume() {
                    Handle done = std::exchange(self->child, Handle{});
                    if (!done) done = nested;  // finished without suspending (await_ready)
                    std::exception_ptr error = done ? done.promise().error : nullptr;
                    self->wait = detail::WaitNone{};
                    if (done) done.destroy();
                    if (error) std::rethrow_exception(error);
                }
            };
            return NestedAwaiter{nested.Release(), this};
        }
    };

    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, Handle{})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, Handle{});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    // Gives up ownership of the frame.
    Handle Release() { return std::exchange(handle_, Handle{}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Runs started routines. Owned by the World, which calls ResumeDue() once a frame;
// components use Component::StartCoroutine and friends.
class CoroutineRunner {
public:
    CoroutineRunner(const Time& time, Log& log);
    ~CoroutineRunner();
    CoroutineRunner(const CoroutineRunner&) = delete;
    CoroutineRunner& operator=(const CoroutineRunner&) = delete;

    // Starts `routine` (owner may be nullptr for a routine of the world itself) and runs it
    // up to its first wait. Returns its id, which is no longer running when the routine
    // already finished. An invalid (moved-from) Coroutine returns 0.
    CoroutineId Start(Coroutine routine, const Component* owner = nullptr);
    // Stops one routine; unknown or finished ids are ignored.
    void Stop(CoroutineId id);
    // Stops every routine of `owner`.
    void StopAll(const Component* owner);
    // Stops every routine.
    void StopEverything();
    bool IsRunning(CoroutineId id) const;
    // The owner given to Start, nullptr for unknown ids.
    const Component* OwnerOf(CoroutineId id) const;
    // Routines of `owner` still running.
    std::size_t RunningCount(const Component* owner) const;
    std::size_t runningCount() const { return tasks_.size(); }
    // Real seconds until the earliest routine waiting on time (WaitSeconds, WaitSecondsRealtime)
    // is due, 0 if one is due already; nullopt when none waits on time. Scaled waits count
    // only while `timeScale` > 0. Routines waiting for a frame or a condition are not
    // counted: nothing says when they will want to run.
    std::optional<double> RealSecondsToNextTimedWait(double timeScale) const;

    // Resumes every routine (started before this call) whose wait is over, in start order.
    void ResumeDue();

    const Time& time() const { return time_; }

private:
    struct Task {
        Coroutine::Handle root;
        const Component* owner = nullptr;
        bool running = false;
        bool stopRequested = false;
    };
    bool IsDue(Coroutine::promise_type& leaf) const;
    void Resume(CoroutineId id);
    void Finish(CoroutineId id);

    const Time& time_;
    Log& log_;
    std::map<CoroutineId, Task> tasks_;
    CoroutineId nextId_ = 0;
};

}  // namespace engine
