#include "platform/async/Async.h"

#include "platform/engine/Player.h"
#include "platform/engine/Time.h"

namespace Ostrel {
namespace {
constexpr double TimeEpsilon = 1e-7;
}

namespace Detail {
void ReportUnobserved(std::exception_ptr error) { Player::ReportException(std::move(error)); }
}  // namespace Detail

AsyncScheduler::AsyncScheduler(Player& player) {
    player.AddPhaseHook(FramePhase::TaskWaits, [this] { Run(); });
}

AsyncScheduler::~AsyncScheduler() {
    // Suspended coroutines will never resume: free their frames (and their waiters').
    auto pending = std::move(pending_);
    for (const Entry& e : pending) e.waiting.destroy();
}

AsyncScheduler& AsyncScheduler::Current() { return Player::Current().Service<AsyncScheduler>(); }

void AsyncScheduler::WaitFrames(std::coroutine_handle<> waiting, int frames) {
    pending_.push_back({waiting, Kind::Frame, Time::FrameCount() + (frames > 0 ? frames : 0), 0});
}

void AsyncScheduler::WaitSeconds(std::coroutine_handle<> waiting, double seconds) {
    if (seconds <= 0) {
        WaitNextPhase(waiting);
        return;
    }
    pending_.push_back({waiting, Kind::Time, 0, Time::TimeSinceStart() + seconds});
}

void AsyncScheduler::WaitNextPhase(std::coroutine_handle<> waiting) {
    pending_.push_back({waiting, Kind::NextPhase, 0, 0});
}

bool AsyncScheduler::Due(const Entry& e, long long frame, double now) const {
    switch (e.kind) {
        case Kind::Frame: return frame >= e.frame;
        case Kind::Time: return now + TimeEpsilon >= e.until;
        case Kind::NextPhase: return true;
    }
    return false;
}

void AsyncScheduler::Run() {
    if (pending_.empty()) return;
    const long long frame = Time::FrameCount();
    const double now = Time::TimeSinceStart();
    work_.swap(pending_);
    keep_.clear();
    for (const Entry& e : work_) {
        if (Due(e, frame, now)) {
            e.waiting.resume();
        } else {
            keep_.push_back(e);
        }
    }
    work_.clear();
    // Waits added while resuming are due from the next phase on.
    keep_.insert(keep_.end(), pending_.begin(), pending_.end());
    pending_.swap(keep_);
    keep_.clear();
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
    auto race = std::make_shared<RaceState>();
    Runner(race, std::move(first), 0).Forget();
    if (!race->winner.IsCompleted()) Runner(race, std::move(second), 1).Forget();
    Task<int> winner = race->winner.GetTask();
    race.reset();  // this frame must not keep the race alive, or nothing would free it
    co_return co_await winner;
}

}  // namespace Async
}  // namespace Ostrel
