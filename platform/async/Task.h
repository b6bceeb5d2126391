#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/async/detail/TaskState.h"
#include "platform/engine/EngineError.h"

namespace Ostrel {

// A task that has not completed yet was asked for its result.
class TaskNotCompletedError : public EngineError {
public:
    TaskNotCompletedError() : EngineError("the task has not completed") {}
};

// An awaitable task resumed on the main loop. Starts eagerly and runs until its first
// real suspension; awaiting a finished task does not suspend; exceptions reach the awaiter.
// A task that is finished when made (CompletedTask, FromResult, FromException) has no frame.
template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : Detail::PromiseBase<T> {
        using Detail::PromiseBase<T>::PromiseBase;
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
        }
    };

    Task() = default;

    bool IsCompleted() const { return state_ && state_->done; }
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

private:
    friend struct Detail::TaskAccess;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<Detail::TaskState<T>> state_;
};

template <>
struct Task<void>::promise_type : Detail::PromiseBase<void> {
    using Detail::PromiseBase<void>::PromiseBase;
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
};

namespace Detail {
struct TaskAccess {
    template <class T>
    static Task<T> Wrap(std::shared_ptr<TaskState<T>> state) {
        return Task<T>(std::move(state));
    }
    // A state that is done when made: with the value (none for Task<>), or with the error.
    template <class T, class... U>
    static Task<T> Ready(std::exception_ptr error, U&&... value) {
        auto state = NewTaskState<T>();
        if (error) {
            state->error = std::move(error);
        } else if constexpr (!std::is_void_v<T>) {
            state->value.emplace(std::forward<U>(value)...);
        }
        state->done = true;
        return Task<T>(std::move(state));
    }
};
}  // namespace Detail

// A task completed by hand, for platform operations that finish from a callback.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(Detail::NewTaskState<T>()) {}

    Task<T> GetTask() const { return Detail::TaskAccess::Wrap<T>(state_); }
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
    // Resumes the waiter, if any, here and now.
    void Resume() {
        auto keep = state_;
        if (auto next = keep->TakeContinuation()) next.resume();
    }
    std::shared_ptr<Detail::TaskState<T>> state_;
};

// A finished Task<>.
inline Task<> CompletedTask() { return Detail::TaskAccess::Ready<void>(nullptr); }

// A finished task with value.
template <class T>
Task<T> FromResult(T value) {
    return Detail::TaskAccess::Ready<T>(nullptr, std::move(value));
}

// A finished task that failed with error; like a failed coroutine, an error nobody observes
// goes to the engine log.
template <class T = void>
Task<T> FromException(std::exception_ptr error) {
    if (!error) error = std::make_exception_ptr(EngineError("a task failed without an error"));
    return Detail::TaskAccess::Ready<T>(std::move(error));
}

}  // namespace Ostrel
