#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

namespace Ostrel {

// Yield value: wait this many seconds of scaled time.
struct WaitForSeconds {
    float seconds = 0;
};

// A step-wise routine written as a coroutine:
//   co_yield nullptr;                 wait for the next frame
//   co_yield WaitForSeconds{1.5f};    wait seconds of scaled time
//   co_yield OtherRoutine();          run another routine to its end first
// A routine only yields: co_await inside one does not compile (stopping the routine frees its
// frame, which an awaited task or wait would still resume).
class Routine {
public:
    enum class WaitKind { NextFrame, Seconds, Nested };

    struct promise_type {
        WaitKind kind = WaitKind::NextFrame;
        float seconds = 0;
        std::coroutine_handle<promise_type> nested;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        template <class Awaited>
        void await_transform(Awaited&&) = delete;

        std::suspend_always yield_value(std::nullptr_t) {
            kind = WaitKind::NextFrame;
            return {};
        }
        std::suspend_always yield_value(WaitForSeconds wait) {
            kind = WaitKind::Seconds;
            seconds = wait.seconds;
            return {};
        }
        std::suspend_always yield_value(Routine&& inner) {
            kind = WaitKind::Nested;
            nested = std::exchange(inner.handle_, {});
            return {};
        }
        ~promise_type() {
            if (nested) nested.destroy();
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Steps to the next wait; false once the routine has ended. A nested routine runs
    // first, starting at once. Rethrows what the body threw.
    bool MoveNext() { return Step(handle_); }

    // The innermost wait the routine is at.
    WaitKind CurrentKind() const { return Innermost().kind; }
    float CurrentSeconds() const { return Innermost().seconds; }

private:
    using Handle = std::coroutine_handle<promise_type>;
    explicit Routine(Handle h) : handle_(h) {}

    static bool Step(Handle h) {
        if (!h || h.done()) return false;
        promise_type& p = h.promise();
        if (p.kind == WaitKind::Nested && p.nested) {
            if (Step(p.nested)) return true;
            std::exchange(p.nested, {}).destroy();
        }
        for (;;) {
            h.resume();
            if (p.error) std::rethrow_exception(std::exchange(p.error, {}));
            if (h.done()) return false;
            if (p.kind != WaitKind::Nested) return true;
            if (Step(p.nested)) return true;
            std::exchange(p.nested, {}).destroy();
        }
    }

    const promise_type& Innermost() const {
        Handle h = handle_;
        while (h.promise().kind == WaitKind::Nested && h.promise().nested) h = h.promise().nested;
        return h.promise();
    }

    void Reset() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    Handle handle_;
};

struct RoutineState;

// Identifies one running routine; stopping it by handle is the only way to cancel it alone.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    explicit operator bool() const { return static_cast<bool>(state_); }
    bool IsRunning() const;
    const std::shared_ptr<RoutineState>& State() const { return state_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace Ostrel
