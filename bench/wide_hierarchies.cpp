// Wide content at 10,000, 100,000 and 200,000 objects: a template whose root holds that many
// children (read from its catalog and unloaded; instantiated, started and destroyed), a scene
// with that many roots (made and unloaded), and a catalog with that many keys listed. Each
// size is set beside the one before it: work that grows linearly takes at most 2.2 times as
// long per doubling (13.7 times from 10,000 to 100,000).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Scene.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace {

using Ostrel::ContentPackBuilder;

constexpr int Sizes[] = {10000, 100000, 200000};

struct World {
    World() : bench(OstrelBench::TemporaryPlayerOptions("bench-wide")) {}
    void Await(const Ostrel::ContentHandle& h) {
        while (!h.IsDone()) player.Tick();
    }
    OstrelBench::BenchPlayer bench;
    Ostrel::Player& player = bench.player;
};

std::string Name(const char* prefix, int i) {
    std::string out(prefix);
    out.append(std::to_string(i));
    return out;
}

std::string WideTemplate(int children) {
    std::string text = R"({"name": "Root", "children": [)";
    for (int i = 0; i < children; ++i) {
        if (i > 0) text += ",";
        text += R"({"name": ")";
        text += Name("Child", i);
        text += R"(", "components": [{"type": "Transform", "fields": {"localPosition": [1, 2, 3]}}]})";
    }
    return text + "]}";
}

// The catalog of one wide template, in memory.
void AddWideTemplate(World& world, int children) {
    ContentPackBuilder pack("wide");
    pack.Add(ContentPackBuilder::Entry{"Wide", "template", "wide.json"}, WideTemplate(children));
    world.Await(Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource()));
}

// Read and built from its file, then released: the template is destroyed with its last holder.
void BM_LoadWideTemplate(benchmark::State& state) {
    World world;
    AddWideTemplate(world, static_cast<int>(state.range(0)));
    auto& catalog = Ostrel::Catalog::Current();
    for (auto _ : state) {
        auto h = catalog.LoadAsset<Ostrel::SceneObject>("Wide");
        world.Await(h);
        benchmark::DoNotOptimize(h.Result().Raw());
        h.Release();
        world.player.Tick();  // frees the destroyed objects
    }
    state.counters["objects"] = static_cast<double>(state.range(0) + 1);
}

// Copied into the active scene (which activates it), started, destroyed and freed.
void BM_InstantiateWideTemplate(benchmark::State& state) {
    World world;
    AddWideTemplate(world, static_cast<int>(state.range(0)));
    auto h = Ostrel::Catalog::Current().LoadAsset<Ostrel::SceneObject>("Wide");
    world.Await(h);
    const Ostrel::Ref<Ostrel::SceneObject> prefab = h.Result();
    for (auto _ : state) {
        const Ostrel::Ref<Ostrel::SceneObject> copy = Ostrel::Instantiate(prefab);
        world.player.Tick();
        Ostrel::DestroyImmediate(copy);
        world.player.Tick();
    }
    h.Release();
    state.counters["objects"] = static_cast<double>(state.range(0) + 1);
}

// A scene filled with roots, activated, then unloaded.
void BM_SceneWithManyRoots(benchmark::State& state) {
    World world;
    const auto roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto scene = Ostrel::SceneManager::CreateScene("Wide");
        Ostrel::SceneManager::SetActiveScene(scene);
        for (int i = 0; i < roots; ++i) Ostrel::SceneObject::Create(Name("Root", i));
        world.player.Tick();
        Ostrel::SceneManager::UnloadScene(scene);
        world.player.Tick();
    }
    state.counters["objects"] = static_cast<double>(roots);
}

void BM_CatalogKeys(benchmark::State& state) {
    World world;
    ContentPackBuilder pack("keys");
    for (int i = 0; i < state.range(0); ++i) {
        pack.Add(ContentPackBuilder::Entry{Name("Key", i), "text", Name("k", i)}, "x");
    }
    auto& catalog = Ostrel::Catalog::Current();
    world.Await(catalog.AddCatalog(pack.ToMemorySource()));
    for (auto _ : state) benchmark::DoNotOptimize(catalog.Keys().size());
    state.counters["keys"] = static_cast<double>(state.range(0));
}

void Sized(benchmark::internal::Benchmark* b) {
    for (const int size : Sizes) b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadWideTemplate)->Apply(Sized);
BENCHMARK(BM_InstantiateWideTemplate)->Apply(Sized);
BENCHMARK(BM_SceneWithManyRoots)->Apply(Sized);
BENCHMARK(BM_CatalogKeys)->Apply(Sized);

}  // namespace

int main(int argc, char** argv) {
    std::vector<OstrelBench::Pair> pairs;
    for (const char* family :
         {"BM_LoadWideTemplate", "BM_InstantiateWideTemplate", "BM_SceneWithManyRoots", "BM_CatalogKeys"}) {
        const std::string name(family);
        pairs.push_back({name + "/100000", name + "/10000", 13.7});
        pairs.push_back({name + "/200000", name + "/100000", 2.2});
    }
    return OstrelBench::RunWithRatios(argc, argv, pairs);
}
