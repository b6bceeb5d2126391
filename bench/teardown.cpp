// Destroying 100,000 scene objects that are the children of one parent, beside destroying
// as many as the children of 1,000 parents of 100: tearing down a subtree costs time in
// proportion to its size, however wide it is.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Transform.h"

namespace {

constexpr int ObjectCount = 100000;

// Each iteration builds parents with ObjectCount children in all (not timed) and destroys them.
void RunTeardown(benchmark::State& state, int parentCount) {
    OstrelBench::BenchPlayer bench;
    Ostrel::Player& player = bench.player;
    const int perParent = ObjectCount / parentCount;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Ostrel::Ref<Ostrel::SceneObject>> parents;
        for (int p = 0; p < parentCount; ++p) {
            auto parent = Ostrel::SceneObject::Create("parent");
            for (int c = 0; c < perParent; ++c)
                Ostrel::SceneObject::Create("child")->GetTransform()->SetParent(parent->GetTransform());
            parents.push_back(parent);
        }
        player.Tick();  // the objects start, as a live hierarchy has
        state.ResumeTiming();
        for (const auto& parent : parents) Ostrel::DestroyImmediate(parent);
        state.PauseTiming();
        parents.clear();
        player.Tick();  // releases the destroyed objects' memory
        state.ResumeTiming();
    }
    state.counters["objects"] = ObjectCount;
}

void BM_TeardownOneWideParent(benchmark::State& state) { RunTeardown(state, 1); }
void BM_TeardownManySmallParents(benchmark::State& state) { RunTeardown(state, 1000); }

BENCHMARK(BM_TeardownOneWideParent)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TeardownManySmallParents)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(
        argc, argv, {{"BM_TeardownOneWideParent/iterations:5", "BM_TeardownManySmallParents/iterations:5", 1.5}});
}
