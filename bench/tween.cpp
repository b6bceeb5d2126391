// 10,000 float tweens advanced one frame, beside a hand-written loop applying the same
// ease to 10,000 floats and beside the tweeny library stepping 10,000 of its tweens.
// Allocations made while the tweens advance are counted through a replaced operator new.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <tweeny/tweeny.h>

#include "bench/BaselineRatio.h"
#include "platform/engine/Player.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

#include "bench/AllocationCounter.h"

using BenchAllocations::allocations;

namespace {

constexpr int Count = 10000;
constexpr float Frame = 1.0f / 60.0f;
// Long enough that nothing completes while measuring.
constexpr float Duration = 1.0e6f;

void BM_TweenEngine(benchmark::State& state) {
    std::vector<float> values(Count, 0.0f);
    auto& manager = Ostrel::TweenManager::Current();
    manager.KillAll(false);
    manager.Update(0, 0);
    manager.Reserve(Count);
    for (int i = 0; i < Count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        Ostrel::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, Duration).SetEase(Ostrel::Ease::OutQuad);
    }
    manager.Update(Frame, Frame);  // starts them: reads every start value
    const long long before = allocations.load();
    for (auto _ : state) {
        manager.Update(Frame, Frame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    manager.KillAll(false);
    manager.Update(0, 0);
}

// What a tween keeps that matters for one step, applied by hand.
struct Plain {
    float* target;
    float start, end, duration, elapsed;
    Ostrel::Ease ease;
};

void BM_HandLoop(benchmark::State& state) {
    std::vector<float> values(Count, 0.0f);
    std::vector<Plain> items;
    items.reserve(Count);
    Ostrel::Ease ease = Ostrel::Ease::OutQuad;
    benchmark::DoNotOptimize(ease);  // chosen at run time, as a tween's ease is
    for (int i = 0; i < Count; ++i) items.push_back({&values[static_cast<std::size_t>(i)], 0, 1, Duration, 0, ease});
    for (auto _ : state) {
        for (Plain& p : items) {
            p.elapsed += Frame;
            const float t = p.elapsed < p.duration ? p.elapsed / p.duration : 1.0f;
            *p.target = p.start + (p.end - p.start) * Ostrel::Easing::Evaluate(p.ease, t);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
}

void BM_Tweeny(benchmark::State& state) {
    std::vector<float> values(Count, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(Count);
    for (int i = 0; i < Count; ++i)
        tweens.push_back(
            tweeny::from(0.0f).to(1.0f).during(static_cast<std::uint32_t>(Duration)).via(tweeny::easing::quadraticOut));
    const long long before = allocations.load();
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(16);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}

BENCHMARK(BM_TweenEngine);
BENCHMARK(BM_HandLoop);
BENCHMARK(BM_Tweeny);

}  // namespace

int main(int argc, char** argv) {
    Ostrel::PlayerOptions options;
    options.persistentDataPath =
        (std::filesystem::temp_directory_path() / ("ostrel-bench-tween-" + std::to_string(::getpid()))).string();
    int rc = 0;
    {
        Ostrel::Player player(options);
        rc = OstrelBench::RunWithRatios(argc, argv,
                                        {{"BM_TweenEngine", "BM_HandLoop", 2.0}, {"BM_TweenEngine", "BM_Tweeny", 1.0}});
    }
    std::error_code ec;
    std::filesystem::remove_all(options.persistentDataPath, ec);
    return rc;
}
