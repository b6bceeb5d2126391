#pragma once

#include <coroutine>
#include <cstdint>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/async/detail/HandleList.h"
#include "ostrel/platform/engine/Player.h"

namespace Ostrel {

// Resumes waiting coroutines in the player loop's async phase.
class AsyncScheduler {
public:
    explicit AsyncScheduler(Player& player);
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;
    AsyncScheduler& operator=(const AsyncScheduler&) = delete;

    static AsyncScheduler& Current() { return Player::Current().Service<AsyncScheduler>(); }

    void WaitFrames(std::coroutine_handle<> waiting, int frames);
    void WaitSeconds(std::coroutine_handle<> waiting, double seconds);
    void WaitNextPhase(std::coroutine_handle<> waiting) { next_.Push(waiting); }
    // The same on the current player's scheduler, each in one call: the awaiters' hot path.
    static void WaitFramesOnCurrent(std::coroutine_handle<> waiting, int frames) {
        WaitFramesOn(Player::Current(), waiting, frames);
    }
    static void WaitSecondsOnCurrent(std::coroutine_handle<> waiting, double seconds);
    static void WaitNextPhaseOnCurrent(std::coroutine_handle<> waiting) {
        WaitFramesOn(Player::Current(), waiting, 0);  // no frame on: the next phase, this frame's or the next
    }
    std::size_t PendingCount() const { return next_.Size() + frameWaits_.size() + timeWaits_.size(); }

private:
    // Waits due in the next phase (frame waits due by then, and yields) are bare handles in the
    // order they were asked for: nearly every wait is one, and a phase then reads 8 bytes a
    // resume. Every other wait notes its place among all: how many next-phase waits were asked
    // before it, and its order among the other waits.
    struct Place {
        std::uint64_t nextBefore;
        std::uint64_t order;
    };
    // Frame waits due in a later phase, in the order they were asked for.
    struct FrameWait {
        std::coroutine_handle<> waiting;
        long long frame;
        Place place;
    };
    // Timed waits in a heap by due time: a phase touches only those that are due.
    struct TimeWait {
        double until;
        Place place;
        std::coroutine_handle<> waiting;
    };
    struct PlacedWait {
        Place place;
        std::coroutine_handle<> waiting;
    };
    Place NextPlace() { return {nextAsked_ + next_.Size(), othersAsked_++}; }
    static void WaitFramesOn(Player& player, std::coroutine_handle<> waiting, int frames);
    [[gnu::noinline]] static void WaitFramesLookingUp(Player& player, std::coroutine_handle<> waiting, int frames);
    // Once this frame's phase has run, one frame on is the next phase; before it, no frame is.
    bool DueInNextPhase(int frames, long long frame) const { return frames <= (lastRunFrame_ == frame ? 1 : 0); }
    void Run();
    // Moves the frame and timed waits due by then to due_, in the order they were asked for.
    void TakeDue(long long frame, double now);
    // Hands the next-phase waits and due_ to act, in the order they were asked for.
    template <class Act>
    void HandOut(Act act);

    Player& player_;
    long long lastRunFrame_;
    Detail::HandleList next_;
    std::uint64_t nextAsked_ = 0;  // next-phase waits asked before next_'s first
    std::uint64_t othersAsked_ = 0;
    std::vector<FrameWait> frameWaits_;
    std::vector<TimeWait> timeWaits_;
    Detail::HandleList work_;
    std::vector<PlacedWait> due_;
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
