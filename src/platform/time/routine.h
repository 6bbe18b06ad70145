#pragma once
// Routines are C++20 coroutines owned by a component:
//
//     Routine blink() { for (;;) { flip(); co_await seconds(0.5f); } }
//
// The scheduler owns a started routine's frame. A routine ends when its body returns,
// when it is stopped, when its object is deactivated or destroyed, or when it throws
// (which logs one ERROR line naming the component).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace digsite {

class Engine;
using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type {
        Engine* engine = nullptr;
        RoutineId id = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void unhandled_exception() { error = std::current_exception(); }
        void return_void() {}
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Hands the frame over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // `co_await child()` inside a routine runs the child to its end first.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// ---- waits ----
struct WaitSeconds {
    double seconds;
    bool realtime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Wait in game time (held while the time scale is 0).
inline WaitSeconds seconds(double s) {
    return {s, false};
}
// Wait in real time (runs on at time scale 0).
inline WaitSeconds realtimeSeconds(double s) {
    return {s, true};
}
inline WaitNextFrame nextFrame() {
    return {};
}

// A one-shot event routines can wait for (a tween's end, a finished download). Waiters
// resume inside fire(), each guarded on its own; waiting on a fired signal does not suspend.
class Signal {
public:
    Signal();
    void fire();
    bool isFired() const { return state_->fired; }

    bool await_ready() const noexcept { return state_->fired; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    struct State {
        bool fired = false;
        Engine* engine = nullptr;
        std::vector<RoutineId> waiters;
    };
    std::shared_ptr<State> state_;
};

}  // namespace digsite
