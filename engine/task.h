// Timed sequences: coroutines that wait scaled seconds or one frame between their steps.
//
// An operation returns a Task without running it; its caller hands it to Component::start(),
// which runs it at once up to its first wait and keeps it. The engine resumes waiting tasks
// once per frame, after the frame ticks. A task belongs to its component and is destroyed
// with it. Waits read the scaled clock, so at time scale 0 a sequence stands still.
#pragma once
#include <exception>
#include <utility>

#include "engine/coro.h"

namespace lb {

class Task {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame } wait = Wait::None;
        double wake_at = 0;  // scaled clock time, for Wait::Seconds
        long long suspended_frame = 0;
        double seconds = 0;  // requested wait, turned into wake_at by the scheduler

        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    promise_type& promise() { return handle_.promise(); }
    void resume() { handle_.resume(); }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = Task::promise_type::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = Task::promise_type::Wait::Frame; }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double s) { return {s}; }
inline NextFrame next_frame() { return {}; }

}  // namespace lb
