#pragma once

// Internal to the async layer: the shared state of a task and the promise that fills it.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/async/detail/FramePool.h"
#include "platform/engine/Object.h"

namespace Ostrel::Detail {

void ReportUnobserved(std::exception_ptr error);

// What a task's awaiters see: completion, value or exception, and who waits.
struct TaskStateBase {
    bool done = false;
    bool forgotten = false;
    bool observed = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;

    ~TaskStateBase() {
        if (error && !observed) ReportUnobserved(error);
    }

    void Fail(std::exception_ptr e) {
        error = std::move(e);
        if (forgotten) {
            observed = true;
            ReportUnobserved(error);
        }
    }

    // Marks the task done and hands back the waiting coroutine, if any, for the caller to
    // resume; called once the result is in place.
    std::coroutine_handle<> TakeContinuation() {
        done = true;
        if (continuation) observed = true;
        return std::exchange(continuation, {});
    }

    void RethrowIfFailed() {
        observed = true;
        if (error) std::rethrow_exception(error);
    }
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
    T Take() {
        RethrowIfFailed();
        return *value;
    }
};

template <>
struct TaskState<void> : TaskStateBase {
    void Take() { RethrowIfFailed(); }
};

template <class T>
std::shared_ptr<TaskState<T>> NewTaskState() {
    return std::allocate_shared<TaskState<T>>(PoolAllocator<TaskState<T>>{});
}

template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = NewTaskState<T>();
    std::shared_ptr<Object> keepAlive;  // a member coroutine keeps its object alive while suspended

    PromiseBase() = default;
    template <class First, class... Rest>
    explicit PromiseBase(First& first, Rest&...) {
        if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<First>>) keepAlive = first.weak_from_this().lock();
    }

    ~PromiseBase() {
        // Destroyed before completing (its player went away): nothing will ever resume the waiter.
        if (state && !state->done) {
            if (auto waiting = std::exchange(state->continuation, {})) waiting.destroy();
        }
    }

    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FramePool::Release(frame, size); }

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
            // Moved out, not copied: the frame is destroyed next, and no reference count moves.
            auto state = std::move(self.promise().state);
            std::coroutine_handle<> next = state->TakeContinuation();
            self.destroy();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->Fail(std::current_exception()); }
};

// Wraps a state in a task: for the promise, the completion source and the ready-made tasks.
struct TaskAccess;

}  // namespace Ostrel::Detail
