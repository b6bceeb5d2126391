#include "ostrel/platform/async/Async.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Time.h"

namespace Ostrel {
namespace {
// Orders the heap of timed waits so that the earliest is at its front.
constexpr auto LaterFirst = [](const auto& a, const auto& b) {
    return a.until != b.until ? a.until > b.until : a.place.order > b.place.order;
};
constexpr auto AskedFirst = [](const auto& a, const auto& b) { return a.place.order < b.place.order; };

// A resume stalls on the first touch of its frame's line; asking for the line this many
// resumes ahead has it arrive meanwhile (the line is written, so it is asked for writing).
constexpr std::size_t FrameLookahead = 8;

// Hands every wait to act in the order they were asked for: batch holds the next-phase waits
// from the first-th asked on, others the rest, sorted by their order.
template <class Wait, class Act>
void InAskedOrder(std::uint64_t first, const Detail::HandleList& batch, const std::vector<Wait>& others, Act act) {
    std::size_t other = 0;
    if (others.empty()) [[likely]] {
        const std::size_t count = batch.Size();
        std::size_t i = 0;
        for (; i + FrameLookahead < count; ++i) {
            __builtin_prefetch(batch[i + FrameLookahead].address(), 1);
            act(batch[i]);
        }
        for (; i < count; ++i) act(batch[i]);
        return;
    }
    for (std::size_t i = 0; i < batch.Size(); ++i) {
        while (other < others.size() && others[other].place.nextBefore <= first + i) act(others[other++].waiting);
        act(batch[i]);
    }
    for (; other < others.size(); ++other) act(others[other].waiting);
}

}  // namespace

namespace Detail {
void ReportUnobserved(std::exception_ptr error) { Player::ReportException(std::move(error)); }
}  // namespace Detail

// Made in a frame's update (its phase still to come) or later in the frame: either way the
// last phase counts as an earlier frame's.
AsyncScheduler::AsyncScheduler(Player& player) : player_(player), lastRunFrame_(player.FrameCount() - 1) {
    player.scheduler_ = this;
    player.AddPhaseHook(FramePhase::TaskWaits, [this] { Run(); });
}

void AsyncScheduler::TakeDue(long long frame, double now) {
    std::size_t kept = 0;
    for (const FrameWait& w : frameWaits_) {
        if (frame < w.frame) {
            frameWaits_[kept++] = w;
        } else {
            due_.push_back({w.place, w.waiting});
        }
    }
    frameWaits_.resize(kept);
    const auto times = static_cast<std::ptrdiff_t>(due_.size());
    while (!timeWaits_.empty() && Time::HasPassed(now, timeWaits_.front().until)) {
        std::pop_heap(timeWaits_.begin(), timeWaits_.end(), LaterFirst);
        due_.push_back({timeWaits_.back().place, timeWaits_.back().waiting});
        timeWaits_.pop_back();
    }
    std::sort(due_.begin() + times, due_.end(), AskedFirst);
    std::inplace_merge(due_.begin(), due_.begin() + times, due_.end(), AskedFirst);
}

// Waits asked meanwhile are due from the next phase on; the due ones go in the order they
// were asked for, whatever their kind.
template <class Act>
void AsyncScheduler::HandOut(Act act) {
    work_.Swap(next_);
    const std::uint64_t first = std::exchange(nextAsked_, nextAsked_ + work_.Size());
    InAskedOrder(first, work_, due_, act);
    work_.Clear();
    due_.clear();
}

AsyncScheduler::~AsyncScheduler() {
    // Suspended coroutines will never resume: free their frames (and their waiters'), in the
    // order they were suspended. A frame freed may ask for a wait of its own, freed in turn.
    while (PendingCount() != 0) {
        TakeDue(std::numeric_limits<long long>::max(), std::numeric_limits<double>::infinity());
        HandOut([](std::coroutine_handle<> waiting) { waiting.destroy(); });
    }
    if (player_.scheduler_ == this) player_.scheduler_ = nullptr;
}

// No call and no register to save where the wait is due in the next phase.
void AsyncScheduler::WaitFramesOn(Player& player, std::coroutine_handle<> waiting, int frames) {
    AsyncScheduler* const scheduler = player.scheduler_;
    if (scheduler != nullptr && scheduler->DueInNextPhase(frames, player.FrameCount())) [[likely]] {
        scheduler->next_.Push(waiting);
        return;
    }
    WaitFramesLookingUp(player, waiting, frames);
}

void AsyncScheduler::WaitFramesLookingUp(Player& player, std::coroutine_handle<> waiting, int frames) {
    player.Service<AsyncScheduler>().WaitFrames(waiting, frames);
}
void AsyncScheduler::WaitSecondsOnCurrent(std::coroutine_handle<> waiting, double seconds) {
    Current().WaitSeconds(waiting, seconds);
}

void AsyncScheduler::WaitFrames(std::coroutine_handle<> waiting, int frames) {
    if (DueInNextPhase(frames, player_.FrameCount())) {
        WaitNextPhase(waiting);
        return;
    }
    frameWaits_.push_back({waiting, player_.FrameCount() + frames, NextPlace()});
}

void AsyncScheduler::WaitSeconds(std::coroutine_handle<> waiting, double seconds) {
    if (!std::isfinite(seconds))
        throw EngineError("a timed wait needs a finite number of seconds, not " + std::to_string(seconds));
    const double length = Time::Length(seconds);
    if (length <= 0) {
        WaitNextPhase(waiting);
        return;
    }
    timeWaits_.push_back({Time::TimeSinceStart() + length, NextPlace(), waiting});
    std::push_heap(timeWaits_.begin(), timeWaits_.end(), LaterFirst);
}

void AsyncScheduler::Run() {
    const long long frame = player_.FrameCount();
    lastRunFrame_ = frame;
    if (PendingCount() == 0) return;
    if (!frameWaits_.empty() || !timeWaits_.empty()) TakeDue(frame, Time::TimeSinceStart());
    HandOut([](std::coroutine_handle<> waiting) { waiting.resume(); });
}

namespace Async {

namespace {
// Owned by the runners alone. When both are freed unfinished (teardown frees every suspended
// frame), the race never ends: abandoning it frees whoever awaits it, as other waits are.
struct RaceState {
    TaskCompletionSource<int> winner;
    ~RaceState() { winner.Abandon(); }
};

Task<> Runner(std::shared_ptr<RaceState> race, Task<> task, int index) {
    try {
        co_await task;
        race->winner.SetResult(index);
    } catch (...) {
        race->winner.SetException(std::current_exception());
    }
}
}  // namespace

Task<int> WhenAny(Task<> first, Task<> second) {
    if (Detail::TaskAccess::Same(first, second)) {
        // One task cannot race itself (it has one awaiter at a time): the first wins.
        co_await first;
        co_return 0;
    }
    auto race = std::allocate_shared<RaceState>(Detail::PoolAllocator<RaceState>{});
    Runner(race, std::move(first), 0).Forget();
    if (!race->winner.IsCompleted()) Runner(race, std::move(second), 1).Forget();
    Task<int> winner = race->winner.GetTask();
    race.reset();  // this frame must not keep the race alive, or nothing would free it
    co_return co_await winner;
}

}  // namespace Async
}  // namespace Ostrel
