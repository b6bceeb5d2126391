#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "ostrel/platform/async/detail/TaskState.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Object.h"

namespace Ostrel {

// A task that has not completed yet was asked for its result.
class TaskNotCompletedError : public EngineError {
public:
    TaskNotCompletedError() : EngineError("the task has not completed") {}
};

// A task that something already awaits was awaited again before it completed.
class TaskAlreadyAwaitedError : public EngineError {
public:
    TaskAlreadyAwaitedError()
        : EngineError("the task is already awaited: a task has one awaiter at a time until it completes") {}
};

namespace Detail {
template <class T>
struct Promise;
struct TaskAccess;
}  // namespace Detail

// An awaitable task resumed on the main loop. Starts eagerly and runs until its first
// real suspension; awaiting a finished task does not suspend; exceptions reach the awaiter.
// One awaiter at a time: a second await (of this task or a copy) while the first still waits
// raises TaskAlreadyAwaitedError in the second awaiter. A finished task may be awaited again.
// A task that is finished when made (CompletedTask, FromResult, FromException) has no frame.
template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::Promise<T>;

    Task() = default;

    bool IsCompleted() const { return state_ && state_->done; }
    // The value of a completed task; rethrows its exception.
    T Result() const {
        if (!IsCompleted()) throw TaskNotCompletedError();
        return state_->Take();
    }

    // Nothing will await this task: an exception it ends with goes to the engine log.
    void Forget() {
        if (state_) state_->Forget();
    }

    bool await_ready() const noexcept { return !state_ || state_->done; }
    void await_suspend(std::coroutine_handle<> waiting) {
        if (state_->HasWaiter()) throw TaskAlreadyAwaitedError();
        state_->SetWaiter(waiting);
    }
    T await_resume() {
        if (!state_) throw EngineError("awaited an empty task");
        return state_->Take();
    }

private:
    friend struct Detail::TaskAccess;
    explicit Task(Detail::StateRef<T> state) : state_(std::move(state)) {}

    Detail::StateRef<T> state_;
};

namespace Detail {

struct TaskAccess {
    template <class T>
    static Task<T> Wrap(StateRef<T> state) {
        return Task<T>(std::move(state));
    }
    // Whether two tasks are one (copies of one task, or both empty).
    template <class T>
    static bool Same(const Task<T>& a, const Task<T>& b) {
        return a.state_.Get() == b.state_.Get();
    }
    // A state that is done when made: with the value (none for Task<>), or with the error.
    template <class T, class... U>
    static Task<T> Ready(std::exception_ptr error, U&&... value) {
        auto state = StateRef<T>::Adopt(NewTaskState<T>());
        if (error) {
            state->Fail(std::move(error));
        } else if constexpr (!std::is_void_v<T>) {
            state->value.emplace(std::forward<U>(value)...);
        }
        state->Complete();
        return Task<T>(std::move(state));
    }
};

template <class T, class Self>
struct PromiseResult {
    template <class U>
    void return_value(U&& v) {
        static_cast<Self*>(this)->State().value.emplace(std::forward<U>(v));
    }
};

template <class Self>
struct PromiseResult<void, Self> {
    void return_void() {}
};

// The frame sits right behind its task's state, in the same pooled block: a resume touches
// one block, and the state outlives the frame for as long as a task refers to it.
template <class T, class Self>
struct PromiseCore : PromiseResult<T, Self> {
    static constexpr std::size_t HeaderSize = StateHeaderSize<T>;

    static TaskState<T>* StateOfFrame(void* frame) noexcept {
        return std::launder(reinterpret_cast<TaskState<T>*>(static_cast<char*>(frame) - HeaderSize));
    }
    TaskState<T>& State() noexcept {
        return *StateOfFrame(std::coroutine_handle<Self>::from_promise(static_cast<Self&>(*this)).address());
    }

    // The state starts with one reference: the frame's own, dropped when the frame is freed.
    static void* operator new(std::size_t size) {
        TaskState<T>* state = NewTaskState<T>(HeaderSize + size);
        return reinterpret_cast<char*>(state) + HeaderSize;
    }
    static void operator delete(void* frame, std::size_t) noexcept { ReleaseTaskState(StateOfFrame(frame)); }

    ~PromiseCore() {
        // Destroyed before completing (its player went away): nothing will ever resume the waiter.
        TaskState<T>& state = State();
        if (!state.Quiet() && !state.done) [[unlikely]] {
            if (auto waiting = state.TakeWaiter()) waiting.destroy();
        }
    }

    Task<T> get_return_object() noexcept {
        TaskState<T>& state = State();
        ++state.refs;
        return TaskAccess::Wrap<T>(StateRef<T>::Adopt(&state));
    }

    std::suspend_never initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool quiet;
        // Nobody awaits and nothing failed: the frame runs off its end and is freed in place,
        // with no indirect call.
        bool await_ready() const noexcept { return quiet; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Self> self) noexcept {
            const std::coroutine_handle<> next = StateOfFrame(self.address())->Complete();
            self.destroy();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept {
        TaskState<T>& state = State();
        state.done = true;
        return {state.Quiet()};
    }
    void unhandled_exception() { State().Fail(std::current_exception()); }
};

template <class T>
struct Promise : PromiseCore<T, Promise<T>> {};

// A member coroutine of an engine object keeps its object alive while suspended.
template <class T>
struct MemberPromise : PromiseCore<T, MemberPromise<T>> {
    std::shared_ptr<Object> keepAlive;
    template <class Owner, class... Rest>
    explicit MemberPromise(Owner& owner, Rest&...) : keepAlive(owner.weak_from_this().lock()) {}
};

// Asked through pointers, which are complete even while a lambda's own closure type is not.
template <class First>
concept EngineObjectParameter = std::is_convertible_v < std::remove_cvref_t<First>
*, Object* > ;

}  // namespace Detail

// A task completed by hand, for platform operations that finish from a callback.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(Detail::StateRef<T>::Adopt(Detail::NewTaskState<T>())) {}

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
        if (auto waiting = state_->TakeWaiter()) waiting.destroy();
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
        if (auto next = keep->Complete()) next.resume();
    }
    Detail::StateRef<T> state_;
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

// Coroutines whose first parameter is an engine object (member coroutines among them) get the
// promise that keeps it alive; every other task's frame goes without that reference.
template <class T, Ostrel::Detail::EngineObjectParameter First, class... Rest>
struct std::coroutine_traits<Ostrel::Task<T>, First, Rest...> {
    using promise_type = Ostrel::Detail::MemberPromise<T>;
};
