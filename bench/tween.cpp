// 10,000 float tweens advanced one frame: through setters beside a hand-written loop calling
// the same kind of setter; writing straight into their owners' fields beside a hand loop
// writing the same fields;
// with all eases mixed beside the single-ease hand loop and a hand loop evaluating the same
// mixed eases element by element; and beside the tweeny library stepping 10,000 of its tweens.
// Allocations made while the tweens advance are counted through a replaced operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include <tweeny/tweeny.h>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/tween/Ease.h"
#include "ostrel/platform/tween/TweenManager.h"
#include "ostrel/platform/tween/Tweens.h"

#include "bench/AllocationCounter.h"

using BenchAllocations::allocations;

namespace {

constexpr int Count = 10000;
constexpr float Frame = 1.0f / 60.0f;
// Long enough that nothing completes while measuring.
constexpr float Duration = 1.0e6f;

Ostrel::Ease MixedEase(int i) { return static_cast<Ostrel::Ease>(i % Ostrel::EaseCount); }

// Advances the manager's tweens a frame per iteration, counting allocations.
void RunTweens(benchmark::State& state, std::vector<float>& values) {
    auto& manager = Ostrel::TweenManager::Current();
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

void PrepareManager() {
    auto& manager = Ostrel::TweenManager::Current();
    manager.KillAll(false);
    manager.Update(0, 0);
    manager.Reserve(Count);
}

void BM_TweenSetter(benchmark::State& state) {
    std::vector<float> values(Count, 0.0f);
    PrepareManager();
    for (int i = 0; i < Count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        Ostrel::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, Duration).SetEase(Ostrel::Ease::OutQuad);
    }
    RunTweens(state, values);
}

// Owners of one float field each; the hand loops write such fields too, so that both sides
// touch memory laid out alike.
class Gauge : public Ostrel::Component {
    OSTREL_OBJECT(Gauge, Ostrel::Component)
public:
    float level = 0;
};

struct Gauges {
    std::vector<Ostrel::Ref<Ostrel::SceneObject>> objects;
    std::vector<Ostrel::Ref<Gauge>> gauges;
    Gauges() {
        for (int i = 0; i < Count; ++i) {
            objects.push_back(Ostrel::SceneObject::Create("owner"));
            gauges.push_back(objects.back()->AddComponent<Gauge>());
        }
    }
    ~Gauges() {
        for (const auto& object : objects) Ostrel::DestroyImmediate(object);
    }
    float* Level(int i) { return &gauges[static_cast<std::size_t>(i)]->level; }
};

template <bool Mixed>
void TweenFields(benchmark::State& state) {
    Gauges owners;
    PrepareManager();
    for (int i = 0; i < Count; ++i) {
        Ostrel::Tweens::To(owners.gauges[static_cast<std::size_t>(i)], &Gauge::level, 1.0f, Duration)
            .SetEase(Mixed ? MixedEase(i) : Ostrel::Ease::OutQuad);
    }
    auto& manager = Ostrel::TweenManager::Current();
    manager.Update(Frame, Frame);  // starts them: reads every start value
    const long long before = allocations.load();
    for (auto _ : state) {
        manager.Update(Frame, Frame);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    manager.KillAll(false);
    manager.Update(0, 0);
}

void BM_TweenField(benchmark::State& state) { TweenFields<false>(state); }
void BM_TweenFieldMixedEases(benchmark::State& state) { TweenFields<true>(state); }

// What a tween keeps that matters for one step, applied by hand.
struct Plain {
    float* target;
    float start, end, duration, elapsed;
    Ostrel::Ease ease;
};

template <bool Mixed>
void HandLoop(benchmark::State& state) {
    Gauges owners;
    std::vector<Plain> items;
    items.reserve(Count);
    Ostrel::Ease ease = Ostrel::Ease::OutQuad;
    benchmark::DoNotOptimize(ease);  // chosen at run time, as a tween's ease is
    for (int i = 0; i < Count; ++i) items.push_back({owners.Level(i), 0, 1, Duration, 0, Mixed ? MixedEase(i) : ease});
    for (auto _ : state) {
        for (Plain& p : items) {
            p.elapsed += Frame;
            const float t = p.elapsed < p.duration ? p.elapsed / p.duration : 1.0f;
            *p.target = p.start + (p.end - p.start) * Ostrel::Easing::Evaluate(p.ease, t);
        }
        benchmark::ClobberMemory();
    }
}

void BM_HandLoop(benchmark::State& state) { HandLoop<false>(state); }
void BM_HandLoopMixedEases(benchmark::State& state) { HandLoop<true>(state); }

// The hand loop through the same kind of setter a tween calls.
void BM_HandLoopSetter(benchmark::State& state) {
    std::vector<float> values(Count, 0.0f);
    struct WithSetter {
        std::function<void(float)> set;
        float start, end, duration, elapsed;
        Ostrel::Ease ease;
    };
    std::vector<WithSetter> items;
    items.reserve(Count);
    Ostrel::Ease ease = Ostrel::Ease::OutQuad;
    benchmark::DoNotOptimize(ease);
    for (int i = 0; i < Count; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        items.push_back({[v](float x) { *v = x; }, 0, 1, Duration, 0, ease});
    }
    for (auto _ : state) {
        for (WithSetter& p : items) {
            p.elapsed += Frame;
            const float t = p.elapsed < p.duration ? p.elapsed / p.duration : 1.0f;
            p.set(p.start + (p.end - p.start) * Ostrel::Easing::Evaluate(p.ease, t));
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

BENCHMARK(BM_TweenSetter);
BENCHMARK(BM_HandLoopSetter);
BENCHMARK(BM_TweenField);
BENCHMARK(BM_HandLoop);
BENCHMARK(BM_TweenFieldMixedEases);
BENCHMARK(BM_HandLoopMixedEases);
BENCHMARK(BM_Tweeny);

}  // namespace

int main(int argc, char** argv) {
    const OstrelBench::BenchPlayer bench(OstrelBench::TemporaryPlayerOptions("bench-tween"));
    return OstrelBench::RunWithRatios(argc, argv,
                                      {{"BM_TweenSetter", "BM_HandLoopSetter", 2.0},
                                       {"BM_TweenField", "BM_HandLoop", 1.3},
                                       {"BM_TweenFieldMixedEases", "BM_HandLoop", 2.5},
                                       {"BM_TweenFieldMixedEases", "BM_HandLoopMixedEases", 1.0},
                                       {"BM_TweenSetter", "BM_Tweeny", 1.0}});
}
