// One player frame over 10,000 live components with an empty per-frame update, beside
// a plain loop making one virtual call on each of 10,000 heap objects.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace {

constexpr int ComponentCount = 10000;

class EmptyUpdate : public Ostrel::Component {
    OSTREL_OBJECT(EmptyUpdate, Ostrel::Component)

protected:
    void OnFrame() override {}
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainEmpty : PlainBase {
    [[gnu::noinline]] void Update() override { benchmark::ClobberMemory(); }
};

void RunTicks(benchmark::State& state, int objectCount) {
    OstrelBench::BenchPlayer bench;
    Ostrel::Player& player = bench.player;
    const int perObject = ComponentCount / objectCount;
    for (int o = 0; o < objectCount; ++o) {
        std::string name = "o";
        name += std::to_string(o);
        const auto object = Ostrel::SceneObject::Create(std::move(name));
        for (int c = 0; c < perObject; ++c) object->AddComponent<EmptyUpdate>();
    }
    player.Tick();  // starts run once, outside the measurement
    for (auto _ : state) player.Tick();
    state.counters["components"] = ComponentCount;
    state.counters["objects"] = objectCount;
}

// 100 objects of 100 components each: the frame's per-component cost.
void BM_PlayerTick(benchmark::State& state) { RunTicks(state, 100); }
// One object (and so one transform, itself a live component) per component.
void BM_PlayerTickOneObjectEach(benchmark::State& state) { RunTicks(state, ComponentCount); }

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    objects.reserve(ComponentCount);
    for (int i = 0; i < ComponentCount; ++i) objects.push_back(std::make_unique<PlainEmpty>());
    for (auto _ : state) {
        for (const auto& o : objects) {
            PlainBase* target = o.get();
            benchmark::DoNotOptimize(target);  // the loop must not see the dynamic type
            target->Update();
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PlayerTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerTickOneObjectEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(
        argc, argv,
        {{"BM_PlayerTick", "BM_PlainVirtualLoop", 2.0}, {"BM_PlayerTickOneObjectEach", "BM_PlainVirtualLoop", 2.0}});
}
