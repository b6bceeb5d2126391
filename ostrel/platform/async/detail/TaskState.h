#pragma once

// Internal to the async layer: the state of a task, kept in front of its coroutine frame in one
// pooled block (or alone, for completion sources and ready-made tasks).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "ostrel/platform/async/detail/FramePool.h"

namespace Ostrel::Detail {

void ReportUnobserved(std::exception_ptr error);

// How a task failed, kept out of its state: failures are rare, and the state's header then fits
// with a small frame into one cache line. It holds the waiter from the failure until the task
// completes, as the failure takes the waiter's place in the state.
struct TaskFailure {
    std::exception_ptr error;
    std::coroutine_handle<> waiting;
    bool observed = false;
};

// What a task's awaiters see: completion, value or exception, and who waits. Tasks live on
// the main thread, so references are counted without atomics.
class TaskStateBase {
public:
    std::uint32_t refs = 1;
    std::uint8_t poolClass = 0;  // of the pooled block this state starts
    bool done = false;
    bool forgotten = false;

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase() {
        if (Failed()) [[unlikely]]
            DropFailure(Failure());
    }

    // Nobody waits and nothing failed: completing is then only marking the task done.
    bool Quiet() const noexcept { return slot_ == 0; }
    bool Failed() const noexcept { return (slot_ & FailedTag) != 0; }

    bool HasWaiter() const noexcept { return Failed() ? bool(Failure()->waiting) : slot_ != 0; }
    void SetWaiter(std::coroutine_handle<> waiting) noexcept {
        if (Failed()) {
            Failure()->waiting = waiting;
        } else {
            slot_ = reinterpret_cast<std::uintptr_t>(waiting.address());
        }
    }
    std::coroutine_handle<> TakeWaiter() noexcept {
        if (Failed()) return std::exchange(Failure()->waiting, {});
        return std::coroutine_handle<>::from_address(reinterpret_cast<void*>(std::exchange(slot_, 0)));
    }

    // Called once, before Complete; a forgotten task's exception goes to the log at once.
    void Fail(std::exception_ptr error) {
        auto failure = std::make_unique<TaskFailure>(TaskFailure{std::move(error), TakeWaiter()});
        slot_ = reinterpret_cast<std::uintptr_t>(failure.release()) | FailedTag;
        if (forgotten) ReportFailure();
    }

    // Marks the task done and hands back the waiting coroutine, if any, for the caller to
    // resume; called once the result is in place.
    std::coroutine_handle<> Complete() noexcept {
        done = true;
        if (!Failed()) [[likely]]
            return TakeWaiter();
        const std::coroutine_handle<> waiting = TakeWaiter();
        if (waiting) Failure()->observed = true;
        return waiting;
    }

    void Forget() {
        forgotten = true;
        if (done && Failed() && !Failure()->observed) ReportFailure();
    }

    void RethrowIfFailed() {
        if (!Failed()) return;
        Failure()->observed = true;
        std::rethrow_exception(Failure()->error);
    }

private:
    // A failed state's slot holds its failure's address with the lowest bit set; a coroutine's
    // address, like the failure's, has it clear.
    static constexpr std::uintptr_t FailedTag = 1;

    TaskFailure* Failure() const noexcept { return reinterpret_cast<TaskFailure*>(slot_ & ~FailedTag); }
    void ReportFailure() {
        Failure()->observed = true;
        ReportUnobserved(Failure()->error);
    }
    // Out of line: a state's release stays small where it is inlined.
    [[gnu::noinline]] static void DropFailure(TaskFailure* failure) noexcept {
        const std::unique_ptr<TaskFailure> owned(failure);
        if (!owned->observed) ReportUnobserved(owned->error);
    }

    // While pending, the waiting coroutine's address (none: 0); once failed, the failure's.
    std::uintptr_t slot_ = 0;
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

static_assert(sizeof(TaskState<void>) == 16, "a frame of 48 bytes and its state make one cache line");

// Frames start this far into their block, aligned as operator new aligns.
template <class T>
inline constexpr std::size_t StateHeaderSize = (sizeof(TaskState<T>) + __STDCPP_DEFAULT_NEW_ALIGNMENT__ - 1) /
                                               __STDCPP_DEFAULT_NEW_ALIGNMENT__* __STDCPP_DEFAULT_NEW_ALIGNMENT__;

template <class T>
TaskState<T>* NewTaskState(std::size_t blockSize = sizeof(TaskState<T>)) {
    const std::size_t poolClass = FramePool::ClassOf(blockSize);
    void* block = FramePool::AllocateInClass(poolClass, blockSize);
    auto* state = ::new (block) TaskState<T>();
    state->poolClass = static_cast<std::uint8_t>(poolClass);
    return state;
}

template <class T>
[[gnu::always_inline]] inline void DestroyTaskState(TaskState<T>* state) noexcept {
    const std::size_t poolClass = state->poolClass;
    state->~TaskState<T>();
    FramePool::ReleaseInClass(state, poolClass);
}

// Apart, so that freeing a state that did not fail saves no registers.
template <class T>
[[gnu::noinline]] void DestroyFailedTaskState(TaskState<T>* state) noexcept {
    DestroyTaskState(state);
}

template <class T>
void FreeTaskState(TaskState<T>* state) noexcept {
    if (state->Failed()) [[unlikely]] {
        DestroyFailedTaskState(state);
        return;
    }
    DestroyTaskState(state);
}

template <class T>
[[gnu::always_inline]] inline void ReleaseTaskState(TaskState<T>* state) noexcept {
    if (--state->refs == 0) FreeTaskState(state);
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
