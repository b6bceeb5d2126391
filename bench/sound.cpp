// 10,000 effect requests in one frame beside 10,000 lookups of the same names in an unordered
// map; the names are too long to live inside their strings and come in a varying order.
// Allocations made once warm are counted through a replaced operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/sound/SoundMgr.h"

#include "bench/AllocationCounter.h"

using BenchAllocations::allocations;

namespace {

constexpr int Calls = 10000;

// Longer than 15 characters, so each name is on the heap rather than inside its string.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back("UI_Effect_Button_Click_" + std::to_string(i));
    return names;
}

// The names in a varying order (a fixed pseudo-random walk), not a repeating cycle.
std::vector<std::size_t> CallOrder(std::size_t nameCount) {
    std::vector<std::size_t> order(Calls);
    std::uint32_t x = 2463534242u;
    for (auto& index : order) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        index = x % nameCount;
    }
    return order;
}

void BM_PlaySound(benchmark::State& state) {
    const auto names = Names();
    const auto order = CallOrder(names.size());
    const auto mgr = SoundMgr::Instance();
    for (const auto& name : names) mgr->AddClip(name, Ostrel::AudioClip::Create(name, 1000, 1, {}));
    auto& player = Ostrel::Player::Current();
    for (int warm = 0; warm < 3; ++warm) {
        for (int i = 0; i < Calls; ++i) mgr->PlaySound(names[order[static_cast<std::size_t>(i)]]);
        player.Tick();
    }
    long long counted = 0;
    for (auto _ : state) {
        const long long before = allocations.load();
        for (int i = 0; i < Calls; ++i) mgr->PlaySound(names[order[static_cast<std::size_t>(i)]]);
        counted += allocations.load() - before;
        state.PauseTiming();
        player.Tick();  // the end-of-frame update forgets this frame's names
        state.ResumeTiming();
    }
    state.counters["allocations"] = static_cast<double>(counted);
}

void BM_MapLookup(benchmark::State& state) {
    const auto names = Names();
    const auto order = CallOrder(names.size());
    std::unordered_map<std::string, Ostrel::Ref<Ostrel::AudioClip>> map;
    for (const auto& name : names) map[name] = Ostrel::AudioClip::Create(name, 1000, 1, {});
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i) {
            auto it = map.find(names[order[static_cast<std::size_t>(i)]]);
            benchmark::DoNotOptimize(it);
        }
    }
}

BENCHMARK(BM_PlaySound);
BENCHMARK(BM_MapLookup);

}  // namespace

int main(int argc, char** argv) {
    const OstrelBench::BenchPlayer bench(OstrelBench::TemporaryPlayerOptions("bench-sound"));
    return OstrelBench::RunWithRatios(argc, argv, {{"BM_PlaySound", "BM_MapLookup", 3.0}});
}
