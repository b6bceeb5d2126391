#pragma once

// Internal to the async layer: the state of a task, kept in front of its coroutine frame in one
// pooled block (or alone, for completion sources and ready-made tasks).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "ostrel/platform/async/detail/FramePool.h"

namespace Ostrel::Detail {

void ReportUnobserved(std::exception_ptr error);

// What a task's awaiters see: completion, value or exception, and who waits. Tasks live on
// the main thread, so references are counted without atomics.
struct TaskStateBase {
    std::uint32_t refs = 1;
    std::uint32_t blockSize = 0;  // the pooled block this state starts
    bool done = false;
    bool forgotten = false;
    bool observed = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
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

// Frames start this far into their block, aligned as operator new aligns.
template <class T>
inline constexpr std::size_t StateHeaderSize = (sizeof(TaskState<T>) + __STDCPP_DEFAULT_NEW_ALIGNMENT__ - 1) /
                                               __STDCPP_DEFAULT_NEW_ALIGNMENT__* __STDCPP_DEFAULT_NEW_ALIGNMENT__;

template <class T>
TaskState<T>* NewTaskState(std::size_t blockSize = sizeof(TaskState<T>)) {
    void* block = FramePool::Allocate(blockSize);
    auto* state = ::new (block) TaskState<T>();
    state->blockSize = static_cast<std::uint32_t>(blockSize);
    return state;
}

template <class T>
void ReleaseTaskState(TaskState<T>* state) noexcept {
    if (--state->refs != 0) return;
    const std::size_t size = state->blockSize;
    state->~TaskState<T>();
    FramePool::Release(state, size);
}

// One counted reference to a task's state.
template <class T>
class StateRef {
public:
    StateRef() = default;
    // Takes over a reference already counted.
    static StateRef Adopt(TaskState<T>* state) noexcept {
        StateRef ref;
        ref.state_ = state;
        return ref;
    }
    StateRef(const StateRef& other) noexcept : state_(other.state_) {
        if (state_) ++state_->refs;
    }
    StateRef(StateRef&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    StateRef& operator=(StateRef other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~StateRef() {
        if (state_) ReleaseTaskState(state_);
    }

    TaskState<T>* operator->() const noexcept { return state_; }
    TaskState<T>* Get() const noexcept { return state_; }
    explicit operator bool() const noexcept { return state_ != nullptr; }

private:
    TaskState<T>* state_ = nullptr;
};

}  // namespace Ostrel::Detail
