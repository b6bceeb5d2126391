// Tasks beside plain callbacks: 100,000 tasks each waiting one frame, all resumed in one player
// frame; the full cycle of such tasks (made, resumed, dropped); chains of three tasks awaiting
// each other; 10,000 timed waits of mixed lengths kept pending; and races of two waits. Bare
// coroutines (no state, frames from a bump arena, waits in a plain vector) show what the
// compiler's own coroutine lowering costs beside the callbacks, and the same with the least
// state a task must keep what any task costs at the least: floors, below what a task can do.

#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <string>
#include <vector>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Player.h"

namespace {

constexpr int TaskCount = 100000;
constexpr int ChainCount = 10000;
constexpr int TimedCount = 10000;
constexpr int RaceCount = 10000;
int resumed = 0;

Ostrel::Task<> WaitOneFrame() {
    co_await Ostrel::Async::DelayFrame(1);
    ++resumed;
}

// The same wait through the awaiter directly, without DelayFrame's own task.
Ostrel::Task<> WaitOneFrameDirect() {
    co_await Ostrel::Async::FrameAwaiter{1};
    ++resumed;
}

// A player past its first frame, as a game's is when its tasks wait.
struct StartedPlayer : OstrelBench::BenchPlayer {
    StartedPlayer() { player.Tick(); }
};

void CheckResumed(benchmark::State& state, int expected) {
    if (resumed != expected) state.SkipWithError("not every task resumed");
}

template <Ostrel::Task<> (*Make)()>
void ResumeInOneFrame(benchmark::State& state) {
    StartedPlayer bench;
    std::vector<Ostrel::Task<>> tasks;
    tasks.reserve(TaskCount);
    for (auto _ : state) {
        state.PauseTiming();
        tasks.clear();
        resumed = 0;
        for (int i = 0; i < TaskCount; ++i) tasks.push_back(Make());
        state.ResumeTiming();
        bench.player.Tick();
        benchmark::DoNotOptimize(resumed);
    }
    CheckResumed(state, TaskCount);
    state.counters["tasks"] = TaskCount;
}

void BM_ResumeTasksInOneFrame(benchmark::State& state) { ResumeInOneFrame<&WaitOneFrame>(state); }
void BM_ResumeDirectAwaiterTasks(benchmark::State& state) { ResumeInOneFrame<&WaitOneFrameDirect>(state); }

void BM_CallbacksFromVector(benchmark::State& state) {
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(TaskCount);
    for (int i = 0; i < TaskCount; ++i) callbacks.emplace_back([] { ++resumed; });
    for (auto _ : state) {
        resumed = 0;
        for (const auto& callback : callbacks) callback();
        benchmark::DoNotOptimize(resumed);
    }
}

// Made, resumed a frame later and dropped, all measured.
void BM_TaskFullCycle(benchmark::State& state) {
    StartedPlayer bench;
    std::vector<Ostrel::Task<>> tasks;
    tasks.reserve(TaskCount);
    for (auto _ : state) {
        resumed = 0;
        for (int i = 0; i < TaskCount; ++i) tasks.push_back(WaitOneFrame());
        bench.player.Tick();
        tasks.clear();
        benchmark::DoNotOptimize(resumed);
    }
    CheckResumed(state, TaskCount);
}

// The callbacks' cycle: registered in a frame's list, run by the next, the list cleared.
void BM_CallbackFullCycle(benchmark::State& state) {
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(TaskCount);
    for (auto _ : state) {
        resumed = 0;
        for (int i = 0; i < TaskCount; ++i) callbacks.emplace_back([] { ++resumed; });
        for (const auto& callback : callbacks) callback();
        callbacks.clear();
        benchmark::DoNotOptimize(resumed);
    }
}

// Frames side by side in one buffer, handed out in order and never given back singly.
class BumpArena {
public:
    static constexpr std::size_t BlockSize = 64;
    explicit BumpArena(std::size_t blocks) : blocks_(std::make_unique<Block[]>(blocks)), count_(blocks) {}
    void* Take(std::size_t size) {
        if (size > BlockSize || used_ == count_) throw std::bad_alloc();
        return &blocks_[used_++];
    }
    void Reset() { used_ = 0; }

private:
    struct alignas(BlockSize) Block {
        std::byte bytes[BlockSize];
    };
    std::unique_ptr<Block[]> blocks_;
    std::size_t count_;
    std::size_t used_ = 0;
};

BumpArena* bareArena = nullptr;
std::vector<std::coroutine_handle<>>* bareWaits = nullptr;

// What any task keeps beside its frame: whether it is done (for IsCompleted and Result), who
// awaits it (one awaiter, resumed at its end), and a count of references (a task outlives its
// frame).
struct LeastTaskState {
    std::uint32_t refs = 2;  // the frame's and its task's
    bool done = false;
    std::coroutine_handle<> waiting;
};

// A coroutine with nothing but its frame (Stated: and the least state a task needs, in front of
// it): it starts at once and frees itself at its end.
template <bool Stated>
struct BareCoroutine {
    struct promise_type {
        static constexpr std::size_t Header = Stated ? sizeof(LeastTaskState) : 0;
        static LeastTaskState& StateOf(void* frame) {
            return *std::launder(reinterpret_cast<LeastTaskState*>(static_cast<std::byte*>(frame) - Header));
        }
        static void* operator new(std::size_t size) {
            auto* block = static_cast<std::byte*>(bareArena->Take(Header + size));
            if constexpr (Stated) ::new (block) LeastTaskState();
            return block + Header;
        }
        static void operator delete(void* frame) noexcept {
            if constexpr (Stated) --StateOf(frame).refs;
        }
        LeastTaskState& State() { return StateOf(std::coroutine_handle<promise_type>::from_promise(*this).address()); }

        // Nobody waits: the frame runs off its end and is freed in place; else the waiter is next.
        struct FinalAwaiter {
            bool quiet;
            bool await_ready() const noexcept { return quiet; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                const std::coroutine_handle<> waiting = self.promise().State().waiting;
                self.destroy();
                return waiting;
            }
            void await_resume() const noexcept {}
        };
        BareCoroutine get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            if constexpr (Stated) {
                LeastTaskState& state = State();
                state.done = true;
                return FinalAwaiter{!state.waiting};
            } else {
                return std::suspend_never{};
            }
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
};

struct BareFrameWait {
    bool await_ready() const noexcept { return false; }
    [[gnu::noinline]] void await_suspend(std::coroutine_handle<> waiting) const { bareWaits->push_back(waiting); }
    void await_resume() const noexcept {}
};

template <bool Stated>
BareCoroutine<Stated> BareWaitOneFrame() {
    co_await BareFrameWait{};
    ++resumed;
}

struct BareScheduler {
    BumpArena arena{TaskCount};
    std::vector<std::coroutine_handle<>> waits;
    std::vector<std::coroutine_handle<>> work;
    BareScheduler() {
        waits.reserve(TaskCount);
        work.reserve(TaskCount);
        bareArena = &arena;
        bareWaits = &waits;
    }
    ~BareScheduler() {
        bareArena = nullptr;
        bareWaits = nullptr;
    }
    template <bool Stated>
    void Start() {
        arena.Reset();
        for (int i = 0; i < TaskCount; ++i) BareWaitOneFrame<Stated>();
    }
    void ResumeAll() {
        work.swap(waits);
        for (const std::coroutine_handle<> waiting : work) waiting.resume();
        work.clear();
    }
};

template <bool Stated>
void BareInOneFrame(benchmark::State& state) {
    BareScheduler bare;
    for (auto _ : state) {
        state.PauseTiming();
        resumed = 0;
        bare.Start<Stated>();
        state.ResumeTiming();
        bare.ResumeAll();
        benchmark::DoNotOptimize(resumed);
    }
    CheckResumed(state, TaskCount);
}

void BM_BareCoroutinesInOneFrame(benchmark::State& state) { BareInOneFrame<false>(state); }
void BM_LeastTasksInOneFrame(benchmark::State& state) { BareInOneFrame<true>(state); }

void BM_BareCoroutineFullCycle(benchmark::State& state) {
    BareScheduler bare;
    for (auto _ : state) {
        resumed = 0;
        bare.Start<false>();
        bare.ResumeAll();
        benchmark::DoNotOptimize(resumed);
    }
    CheckResumed(state, TaskCount);
}

Ostrel::Task<int> ChainInner() {
    co_await Ostrel::Async::DelayFrame(1);
    co_return 1;
}
Ostrel::Task<int> ChainMiddle() { co_return co_await ChainInner() + 1; }
Ostrel::Task<> ChainOuter() { resumed += co_await ChainMiddle(); }

// 10,000 chains of three tasks, the innermost waiting a frame: made, resumed, dropped. Run for
// many iterations, it also shows whether the frame pool's address order decays.
void BM_TaskChainOfThree(benchmark::State& state) {
    StartedPlayer bench;
    std::vector<Ostrel::Task<>> tasks;
    tasks.reserve(ChainCount);
    for (auto _ : state) {
        resumed = 0;
        for (int i = 0; i < ChainCount; ++i) tasks.push_back(ChainOuter());
        bench.player.Tick();
        tasks.clear();
        benchmark::DoNotOptimize(resumed);
    }
    CheckResumed(state, 2 * ChainCount);
}

// The same with callbacks: each link hands its result to the one above it.
void BM_CallbackChainOfThree(benchmark::State& state) {
    std::vector<std::function<void()>> callbacks;
    callbacks.reserve(ChainCount);
    for (auto _ : state) {
        resumed = 0;
        for (int i = 0; i < ChainCount; ++i) {
            std::function<void(int)> outer = [](int v) { resumed += v; };
            std::function<void(int)> middle = [outer = std::move(outer)](int v) { outer(v + 1); };
            callbacks.emplace_back([middle = std::move(middle)] { middle(1); });
        }
        for (const auto& callback : callbacks) callback();
        callbacks.clear();
        benchmark::DoNotOptimize(resumed);
    }
    if (resumed != 2 * ChainCount) state.SkipWithError("not every chain ran");
}

// Mixed lengths from one frame to about 20 seconds.
int WaitMilliseconds(int i) { return 16 + (i * 7919) % 20000; }

Ostrel::Task<> TimedLoop(int i, const bool& stop) {
    while (!stop) {
        co_await Ostrel::Async::Delay(WaitMilliseconds(i));
        ++resumed;
    }
}

// One frame with 10,000 timed waits pending, each re-armed when it resumes.
void BM_TimedWaitsPending(benchmark::State& state) {
    StartedPlayer bench;
    bool stop = false;
    std::vector<Ostrel::Task<>> tasks;
    for (int i = 0; i < TimedCount; ++i) tasks.push_back(TimedLoop(i, stop));
    resumed = 0;
    for (auto _ : state) {
        bench.player.Tick();
        benchmark::DoNotOptimize(resumed);
    }
    stop = true;
    state.counters["resumed/frame"] = benchmark::Counter(resumed, benchmark::Counter::kAvgIterations);
}

// A hand-made timer queue of callbacks, re-armed the same way, advanced by the same frame step.
void BM_CallbackTimerQueue(benchmark::State& state) {
    struct Timer {
        double due;
        int index;
        bool operator>(const Timer& other) const { return due > other.due; }
    };
    const double step = Ostrel::PlayerOptions{}.fixedDeltaTime;
    std::vector<std::function<void()>> callbacks;
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> queue;
    for (int i = 0; i < TimedCount; ++i) {
        callbacks.emplace_back([] { ++resumed; });
        queue.push({WaitMilliseconds(i) / 1000.0, i});
    }
    double now = 0;
    resumed = 0;
    for (auto _ : state) {
        now += step;
        while (queue.top().due <= now) {
            const Timer timer = queue.top();
            queue.pop();
            callbacks[static_cast<std::size_t>(timer.index)]();
            queue.push({now + WaitMilliseconds(timer.index) / 1000.0, timer.index});
        }
        benchmark::DoNotOptimize(resumed);
    }
}

Ostrel::Task<> AwaitRace() {
    resumed += co_await Ostrel::Async::WhenAny(Ostrel::Async::DelayFrame(1), Ostrel::Async::DelayFrame(2)) + 1;
}

// 10,000 races of a one-frame and a two-frame wait: made, won, and the loser finished too.
void BM_WhenAny(benchmark::State& state) {
    StartedPlayer bench;
    std::vector<Ostrel::Task<>> tasks;
    tasks.reserve(RaceCount);
    for (auto _ : state) {
        resumed = 0;
        for (int i = 0; i < RaceCount; ++i) tasks.push_back(AwaitRace());
        bench.player.Tick();
        bench.player.Tick();
        tasks.clear();
        benchmark::DoNotOptimize(resumed);
    }
    CheckResumed(state, RaceCount);
}

// The same races with callbacks: two timers share a flag; the first runs the continuation.
void BM_CallbackRace(benchmark::State& state) {
    std::vector<std::function<void()>> firstFrame;
    std::vector<std::function<void()>> secondFrame;
    firstFrame.reserve(RaceCount);
    secondFrame.reserve(RaceCount);
    for (auto _ : state) {
        resumed = 0;
        for (int i = 0; i < RaceCount; ++i) {
            auto decided = std::make_shared<bool>(false);
            std::function<void(int)> then = [](int index) { resumed += index + 1; };
            firstFrame.emplace_back([decided, then] {
                if (!*decided) {
                    *decided = true;
                    then(0);
                }
            });
            secondFrame.emplace_back([decided, then] {
                if (!*decided) {
                    *decided = true;
                    then(1);
                }
            });
        }
        for (const auto& callback : firstFrame) callback();
        for (const auto& callback : secondFrame) callback();
        firstFrame.clear();
        secondFrame.clear();
        benchmark::DoNotOptimize(resumed);
    }
    if (resumed != RaceCount) state.SkipWithError("not every race ended");
}

// Each figure beside its baseline, so that the two are measured close together.
BENCHMARK(BM_ResumeTasksInOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbacksFromVector)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeDirectAwaiterTasks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskFullCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackFullCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCoroutinesInOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeastTasksInOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCoroutineFullCycle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskChainOfThree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackChainOfThree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimedWaitsPending)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackTimerQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhenAny)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbackRace)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(argc, argv,
                                      {{"BM_ResumeTasksInOneFrame", "BM_CallbacksFromVector", 2.0},
                                       {"BM_ResumeDirectAwaiterTasks", "BM_CallbacksFromVector", 2.0},
                                       {"BM_TaskFullCycle", "BM_CallbackFullCycle", 2.0},
                                       {"BM_BareCoroutinesInOneFrame", "BM_CallbacksFromVector", 2.0},
                                       {"BM_LeastTasksInOneFrame", "BM_CallbacksFromVector", 2.0},
                                       {"BM_BareCoroutineFullCycle", "BM_CallbackFullCycle", 2.0},
                                       {"BM_TaskChainOfThree", "BM_CallbackChainOfThree", 3.0},
                                       {"BM_TimedWaitsPending", "BM_CallbackTimerQueue", 3.0},
                                       {"BM_WhenAny", "BM_CallbackRace", 3.0}});
}
