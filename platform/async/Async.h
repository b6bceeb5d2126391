#pragma once

#include <coroutine>
#include <vector>

#include "platform/async/Task.h"

namespace Ostrel {

class Player;

// Resumes waiting coroutines in the player loop's async phase.
class AsyncScheduler {
public:
    explicit AsyncScheduler(Player& player);
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;
    AsyncScheduler& operator=(const AsyncScheduler&) = delete;

    static AsyncScheduler& Current();

    void WaitFrames(std::coroutine_handle<> waiting, int frames);
    void WaitSeconds(std::coroutine_handle<> waiting, double seconds);
    void WaitNextPhase(std::coroutine_handle<> waiting);
    std::size_t PendingCount() const { return pending_.size(); }

private:
    enum class Kind { Frame, Time, NextPhase };
    struct Entry {
        std::coroutine_handle<> waiting;
        Kind kind;
        long long frame;
        double until;
    };
    void Run();
    bool Due(const Entry& e, long long frame, double now) const;

    std::vector<Entry> pending_;
    std::vector<Entry> work_;
    std::vector<Entry> keep_;
};

namespace Async {

struct FrameAwaiter {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AsyncScheduler::Current().WaitFrames(h, frames); }
    void await_resume() const noexcept {}
};

struct TimeAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AsyncScheduler::Current().WaitSeconds(h, seconds); }
    void await_resume() const noexcept {}
};

struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AsyncScheduler::Current().WaitNextPhase(h); }
    void await_resume() const noexcept {}
};

template <class Awaiter>
Task<> AwaitAsTask(Awaiter awaiter) {
    co_await awaiter;
}

// A wait awaited in place costs no task of its own; converted to a Task<> (to keep or race
// it) it starts at the conversion.
template <class Awaiter>
struct [[nodiscard]] Wait : Awaiter {
    operator Task<>() const { return AwaitAsTask<Awaiter>(*this); }
};

// Resumes in the async phase of the frame that many frames later.
inline Wait<FrameAwaiter> DelayFrame(int frames) { return {{frames}}; }
// Resumes once that many milliseconds of scaled time have passed (never at time scale 0).
inline Wait<TimeAwaiter> Delay(int milliseconds) { return {{milliseconds / 1000.0}}; }
// Resumes in the next async phase.
inline Wait<YieldAwaiter> Yield() { return {}; }
// Completes with the index (0 or 1) of the task that completed first.
Task<int> WhenAny(Task<> first, Task<> second);

}  // namespace Async
}  // namespace Ostrel
