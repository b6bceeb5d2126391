#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/async/FramePool.h"
#include "platform/engine/EngineError.h"
#include "platform/engine/Object.h"

namespace Ostrel {

// A task that has not completed yet was asked for its result.
class TaskNotCompletedError : public EngineError {
public:
    TaskNotCompletedError() : EngineError("the task has not completed") {}
};

namespace Detail {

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

    // Runs the waiting coroutine, if any; called once the result is in place.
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
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::allocate_shared<TaskState<T>>(PoolAllocator<TaskState<T>>{});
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

}  // namespace Detail

// An awaitable task resumed on the main loop. Starts eagerly and runs until its first
// real suspension; awaiting a finished task does not suspend; exceptions reach the awaiter.
template <class T = void>
class [[nodiscard]] Task {
public:
    using State = Detail::TaskState<T>;

    struct promise_type : Detail::PromiseBase<T> {
        using Detail::PromiseBase<T>::PromiseBase;
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool Valid() const { return static_cast<bool>(state_); }
    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return IsCompleted() && state_->error != nullptr; }
    // The value of a completed task; rethrows its exception.
    T Result() const {
        if (!IsCompleted()) throw TaskNotCompletedError();
        return state_->Take();
    }

    // Nothing will await this task: an exception it ends with goes to the engine log.
    void Forget() {
        if (!state_) return;
        state_->forgotten = true;
        if (state_->done && state_->error && !state_->observed) {
            state_->observed = true;
            Detail::ReportUnobserved(state_->error);
        }
    }

    bool await_ready() const noexcept { return !state_ || state_->done; }
    void await_suspend(std::coroutine_handle<> waiting) { state_->continuation = waiting; }
    T await_resume() {
        if (!state_) throw EngineError("awaited an empty task");
        return state_->Take();
    }

    const std::shared_ptr<State>& StateRef() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

template <>
struct Task<void>::promise_type : Detail::PromiseBase<void> {
    using Detail::PromiseBase<void>::PromiseBase;
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
};

// A task completed by hand, for platform operations that finish from a callback.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource()
        : state_(std::allocate_shared<Detail::TaskState<T>>(Detail::PoolAllocator<Detail::TaskState<T>>{})) {}

    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_->done; }

    template <class... U>
    bool SetResult(U&&... value) {
        if (state_->done) return false;
        if constexpr (!std::is_void_v<T>) state_->value.emplace(std::forward<U>(value)...);
        Resume();
        return true;
    }
    // The result will never come (its producer is going away): frees the waiting coroutine,
    // and with it whatever waits on that one, without resuming them.
    void Abandon() {
        if (state_->done) return;
        if (auto waiting = std::exchange(state_->continuation, {})) waiting.destroy();
    }

    bool SetException(std::exception_ptr error) {
        if (state_->done) return false;
        state_->Fail(std::move(error));
        Resume();
        return true;
    }

private:
    void Resume() {
        auto keep = state_;
        if (auto next = keep->TakeContinuation()) next.resume();
    }
    std::shared_ptr<Detail::TaskState<T>> state_;
};

inline Task<> CompletedTask() { co_return; }

template <class T>
Task<T> FromResult(T value) {
    co_return value;
}

}  // namespace Ostrel
