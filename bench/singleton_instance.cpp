// The common path of both singleton bases' Instance beside reading a static pointer,
// with every allocation made while measuring counted through a replaced operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/foundation/OstrelSingleton.h"
#include "ostrel/foundation/Singleton.h"
#include "ostrel/platform/engine/Player.h"

#include "bench/AllocationCounter.h"

using BenchAllocations::allocations;

class PlainService : public Game::Singleton<PlainService> {
public:
    int value = 1;
};

class ComponentService : public Game::OstrelSingleton<ComponentService> {
    OSTREL_OBJECT(ComponentService, Game::OstrelSingleton<ComponentService>)

public:
    ComponentService() = default;
    int value = 1;
};

namespace {

PlainService* staticPointer = nullptr;

void CountAllocations(benchmark::State& state, long long before) {
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}

void BM_StaticPointer(benchmark::State& state) {
    PlainService local;
    staticPointer = &local;
    const long long before = allocations.load();
    for (auto _ : state) {
        PlainService* p = staticPointer;
        benchmark::DoNotOptimize(p->value);
    }
    CountAllocations(state, before);
}

void BM_SingletonInstance(benchmark::State& state) {
    PlainService::Instance();  // first use (and its allocation) outside the measurement
    const long long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(PlainService::Instance().value);
    CountAllocations(state, before);
}

void BM_OstrelSingletonInstance(benchmark::State& state) {
    ComponentService::Instance();  // made on the program's one player, outside the measurement
    const long long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(ComponentService::Instance()->value);
    CountAllocations(state, before);
}

BENCHMARK(BM_StaticPointer);
BENCHMARK(BM_SingletonInstance);
BENCHMARK(BM_OstrelSingletonInstance);

}  // namespace

int main(int argc, char** argv) {
    // One player for the whole run: a service whose player has gone stays destroyed.
    const OstrelBench::BenchPlayer bench(OstrelBench::TemporaryPlayerOptions("bench"));
    return OstrelBench::RunWithRatios(
        argc, argv,
        {{"BM_SingletonInstance", "BM_StaticPointer", 1.5}, {"BM_OstrelSingletonInstance", "BM_StaticPointer", 1.5}});
}
