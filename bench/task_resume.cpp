// 100,000 tasks each waiting one frame, all resumed in one player frame, beside
// 100,000 callbacks run from a vector.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BaselineRatio.h"
#include "platform/async/Async.h"
#include "platform/async/Task.h"
#include "platform/engine/Player.h"

namespace {

constexpr int TaskCount = 100000;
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

Ostrel::PlayerOptions BenchOptions() {
    Ostrel::PlayerOptions options;
    options.persistentDataPath =
        (std::filesystem::temp_directory_path() / ("ostrel-bench-" + std::to_string(::getpid()))).string();
    return options;
}

template <Ostrel::Task<> (*Make)()>
void ResumeInOneFrame(benchmark::State& state) {
    Ostrel::Player player(BenchOptions());
    player.Tick();
    std::vector<Ostrel::Task<>> tasks;
    tasks.reserve(TaskCount);
    for (auto _ : state) {
        state.PauseTiming();
        tasks.clear();
        resumed = 0;
        for (int i = 0; i < TaskCount; ++i) tasks.push_back(Make());
        state.ResumeTiming();
        player.Tick();
        benchmark::DoNotOptimize(resumed);
    }
    if (resumed != TaskCount) state.SkipWithError("not every task resumed in the frame");
    state.counters["tasks"] = TaskCount;
    std::error_code ec;
    std::filesystem::remove_all(player.Options().persistentDataPath, ec);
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

BENCHMARK(BM_ResumeTasksInOneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeDirectAwaiterTasks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallbacksFromVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(argc, argv,
                                      {{"BM_ResumeTasksInOneFrame", "BM_CallbacksFromVector", 3.0},
                                       {"BM_ResumeDirectAwaiterTasks", "BM_CallbacksFromVector", 3.0}});
}
