#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/EngineError.h"
#include "ostrel/platform/engine/Object.h"

namespace Ostrel {

// A task of the runtime library, beside the async package's Task: it starts eagerly, resumes
// whoever awaits it and hands its failure to them, but a failure that nobody observes is
// dropped without a word (no log line), as the runtime's own tasks do. One awaiter at a time,
// as for Task.
class [[nodiscard]] RuntimeTask {
public:
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::coroutine_handle<> continuation;
    };

    struct promise_type {
        std::shared_ptr<State> state = std::make_shared<State>();
        std::shared_ptr<Object> keepAlive;  // a member coroutine keeps its object alive while suspended

        promise_type() = default;
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&...) {
            if constexpr (std::is_base_of_v<Object, std::remove_cvref_t<First>>)
                keepAlive = first.weak_from_this().lock();
        }
        ~promise_type() {
            if (state && !state->done) {
                if (auto waiting = std::exchange(state->continuation, {})) waiting.destroy();
            }
        }

        RuntimeTask get_return_object() { return RuntimeTask(state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                auto finished = std::move(self.promise().state);
                finished->done = true;
                std::coroutine_handle<> next = std::exchange(finished->continuation, {});
                self.destroy();
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { state->error = std::current_exception(); }
    };

    RuntimeTask() = default;
    explicit RuntimeTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool IsCompleted() const { return state_ && state_->done; }
    bool IsFaulted() const { return IsCompleted() && state_->error != nullptr; }
    std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }

    bool await_ready() const noexcept { return !state_ || state_->done; }
    void await_suspend(std::coroutine_handle<> waiting) {
        if (state_->continuation) throw TaskAlreadyAwaitedError();
        state_->continuation = waiting;
    }
    void await_resume() const {
        if (!state_) throw EngineError("awaited an empty task");
        if (state_->error) std::rethrow_exception(state_->error);
    }

private:
    std::shared_ptr<State> state_;
};

}  // namespace Ostrel
