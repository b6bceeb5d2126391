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
    return a.until != b.until ? a.until > b.until : a.order > b.order;
};
}  // namespace

namespace Detail {
void ReportUnobserved(std::exception_ptr error) { Player::ReportException(std::move(error)); }
}  // namespace Detail

AsyncScheduler::AsyncScheduler(Player& player) : player_(player) {
    player.AddPhaseHook(FramePhase::TaskWaits, [this] { Run(); });
}

AsyncScheduler::~AsyncScheduler() {
    // Suspended coroutines will never resume: free their frames (and their waiters'), in the
    // order they were suspended.
    std::vector<std::pair<std::uint64_t, std::coroutine_handle<>>> pending;
    pending.reserve(PendingCount());
    for (const FrameWait& w : frameWaits_) pending.emplace_back(w.order, w.waiting);
    for (const TimeWait& w : timeWaits_) pending.emplace_back(w.order, w.waiting);
    frameWaits_.clear();
    timeWaits_.clear();
    std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, waiting] : pending) waiting.destroy();
}

AsyncScheduler& AsyncScheduler::Current() { return Player::Current().Service<AsyncScheduler>(); }

void AsyncScheduler::WaitFramesOnCurrent(std::coroutine_handle<> waiting, int frames) {
    Current().WaitFrames(waiting, frames);
}
void AsyncScheduler::WaitSecondsOnCurrent(std::coroutine_handle<> waiting, double seconds) {
    Current().WaitSeconds(waiting, seconds);
}
void AsyncScheduler::WaitNextPhaseOnCurrent(std::coroutine_handle<> waiting) { Current().WaitNextPhase(waiting); }

void AsyncScheduler::WaitFrames(std::coroutine_handle<> waiting, int frames) {
    frameWaits_.push_back({waiting, player_.FrameCount() + (frames > 0 ? frames : 0), nextOrder_++});
}

void AsyncScheduler::WaitSeconds(std::coroutine_handle<> waiting, double seconds) {
    if (!std::isfinite(seconds))
        throw EngineError("a timed wait needs a finite number of seconds, not " + std::to_string(seconds));
    const double length = Time::Length(seconds);
    if (length <= 0) {
        WaitNextPhase(waiting);
        return;
    }
    timeWaits_.push_back({Time::TimeSinceStart() + length, nextOrder_++, waiting});
    std::push_heap(timeWaits_.begin(), timeWaits_.end(), LaterFirst);
}

void AsyncScheduler::WaitNextPhase(std::coroutine_handle<> waiting) {
    frameWaits_.push_back({waiting, std::numeric_limits<long long>::min(), nextOrder_++});
}

void AsyncScheduler::PopDueTimes(double now) {
    dueTimes_.clear();
    while (!timeWaits_.empty() && Time::HasPassed(now, timeWaits_.front().until)) {
        std::pop_heap(timeWaits_.begin(), timeWaits_.end(), LaterFirst);
        dueTimes_.push_back(timeWaits_.back());
        timeWaits_.pop_back();
    }
    std::sort(dueTimes_.begin(), dueTimes_.end(),
              [](const TimeWait& a, const TimeWait& b) { return a.order < b.order; });
}

void AsyncScheduler::Run() {
    if (frameWaits_.empty() && timeWaits_.empty()) return;
    const long long frame = player_.FrameCount();
    PopDueTimes(Time::TimeSinceStart());
    // Waits added while resuming land in frameWaits_ (or the heap) and are due from the next
    // phase on; the due ones resume in the order they were asked for, whatever their kind.
    work_.swap(frameWaits_);
    std::size_t kept = 0;
    std::size_t nextTime = 0;
    for (std::size_t i = 0; i < work_.size(); ++i) {
        const FrameWait w = work_[i];
        if (frame < w.frame) {
            work_[kept++] = w;
            continue;
        }
        while (nextTime < dueTimes_.size() && dueTimes_[nextTime].order < w.order)
            dueTimes_[nextTime++].waiting.resume();
        w.waiting.resume();
    }
    for (; nextTime < dueTimes_.size(); ++nextTime) dueTimes_[nextTime].waiting.resume();
    dueTimes_.clear();
    work_.resize(kept);
    if (frameWaits_.empty()) {
        frameWaits_.swap(work_);
    } else {
        work_.insert(work_.end(), frameWaits_.begin(), frameWaits_.end());
        frameWaits_.swap(work_);
        work_.clear();
    }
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
