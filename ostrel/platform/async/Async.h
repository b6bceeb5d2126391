#pragma once

#include <coroutine>
#include <cstdint>
#include <vector>

#include "ostrel/platform/async/Task.h"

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
    // The same on the current player's scheduler, each in one call: the awaiters' hot path.
    static void WaitFramesOnCurrent(std::coroutine_handle<> waiting, int frames);
    static void WaitSecondsOnCurrent(std::coroutine_handle<> waiting, double seconds);
    static void WaitNextPhaseOnCurrent(std::coroutine_handle<> waiting);
    std::size_t PendingCount() const { return frameWaits_.size() + timeWaits_.size(); }

private:
    // Frame waits (and next-phase waits, due at once) in the order they were asked for; each
    // phase passes over them, as nearly all of them are due the next frame.
    struct FrameWait {
        std::coroutine_handle<> waiting;
        long long frame;
        std::uint64_t order;
    };
    // Timed waits in a heap by due time: a phase touches only those that are due.
    struct TimeWait {
        double until;
        std::uint64_t order;
        std::coroutine_handle<> waiting;
    };
    void Run();
    void PopDueTimes(double now);

    const Player& player_;
    std::uint64_t nextOrder_ = 0;
    std::vector<FrameWait> frameWaits_;
    std::vector<TimeWait> timeWaits_;
    std::vector<FrameWait> work_;
    std::vector<TimeWait> dueTimes_;
};

namespace Async {

struct FrameAwaiter {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AsyncScheduler::WaitFramesOnCurrent(h, frames); }
    void await_resume() const noexcept {}
};

// Seconds of scaled time, counted as Time::Length counts them: zero or less resumes in the next
// phase; a number that is not finite raises EngineError in the awaiter.
struct TimeAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AsyncScheduler::WaitSecondsOnCurrent(h, seconds); }
    void await_resume() const noexcept {}
};

struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AsyncScheduler::WaitNextPhaseOnCurrent(h); }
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
// Completes with the index (0 or 1) of the task that completed first; a task raced against
// itself answers 0 when it completes.
Task<int> WhenAny(Task<> first, Task<> second);

}  // namespace Async
}  // namespace Ostrel
