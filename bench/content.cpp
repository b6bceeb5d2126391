// Content loading beside plain baselines: a cached keyed load vs a map lookup, instantiating a
// 200-object template vs building it in code, reading that template from its file vs parsing the
// file with the JSON library alone, 1,000 small text loads vs plain file reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "bench/BaselineRatio.h"
#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Transform.h"

using namespace Ostrel;
using Entry = ContentPackBuilder::Entry;

namespace {

// Starts each run from an empty folder: whatever an earlier run left under the same name is
// removed first. The benchmarks below pass different names, such as "cached" or "text", so none of
// them reads another's files.
std::filesystem::path TempFolder(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() / ("ostrel-bench-content-" + name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// One benchmark's surroundings: an emptied temporary folder and a player whose data folder lies
// inside it. The benchmarks that use it make it before their timed loop, so its cost stays out of
// the figures.
struct World {
    explicit World(const std::string& name) : folder(TempFolder(name)), player(Options()) {}
    PlayerOptions Options() const {
        PlayerOptions o;
        o.persistentDataPath = (folder / "data").string();
        return o;
    }
    // The error code overload of remove_all keeps a failed removal from throwing out of the
    // destructor.
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Runs player frames until the handle reports done; a handle that is already done costs no
    // frame. There is no time limit, so a handle that never finishes would hang the benchmark.
    void Await(const ContentHandle& h) {
        while (!h.IsDone()) player.Tick();
    }
    // Must stay declared before the player: members are initialized in declaration order, and
    // Options() reads this path while the player is being built.
    std::filesystem::path folder;
    Player player;
};

// Shared by the cached load and its map baseline, so both cycle through the same 64 keys, Key0 to
// Key63.
constexpr int keyCount = 64;

// Appends instead of chaining operator+: GCC 12 warns falsely (-Wrestrict) on the chain at -O3.
std::string Name(const char* prefix, int i, const char* suffix = "") {
    std::string out(prefix);
    out.append(std::to_string(i));
    out.append(suffix);
    return out;
}

// Times loads of keys that are already loaded. The pack is served from memory and every key is
// loaded once before the loop, so neither file reads nor first loads are counted.
void BM_CachedLoadResource(benchmark::State& state) {
    World world("cached");
    ContentPackBuilder pack("bench");
    for (int i = 0; i < keyCount; ++i) pack.Add(Entry{Name("Key", i), "text", Name("k", i, ".txt")}, "x");
    world.Await(Catalog::Current().AddCatalog(pack.ToMemorySource()));
    ABResourcesMgr& mgr = ABResourcesMgr::Instance();
    std::vector<std::string> keys;
    for (int i = 0; i < keyCount; ++i) {
        keys.push_back(Name("Key", i));
        // This first load may need several frames, hence the ticks. The task goes at the end of
        // each pass, and the matching unload comes only after the timed loop.
        Task<Ref<TextAsset>> t = mgr.LoadResource<TextAsset>(keys.back());
        while (!t.IsCompleted()) world.player.Tick();
    }
    // Runs on across iterations and wraps by the modulo: iteration 64 asks for Key0 again.
    std::size_t i = 0;
    for (auto _ : state) {
        Task<Ref<TextAsset>> t = mgr.LoadResource<TextAsset>(keys[i++ % keyCount]);
        // The result is read with no Tick in between, so the timed path counts on a loaded key
        // giving a finished task at once.
        benchmark::DoNotOptimize(t.Result().Raw());
    }
    for (const auto& k : keys) mgr.UnloadResource(k);
}
BENCHMARK(BM_CachedLoadResource);

// The least work a keyed load could do: copy the key, hash it, find the entry and cast it to its
// type. It needs no player, since nothing here waits for frames.
void BM_Baseline_MapLookup(benchmark::State& state) {
    // Holds the base type, so that the timed loop pays for a cast to TextAsset, as a load by type
    // would.
    std::unordered_map<std::string, Ref<Object>> map;
    std::vector<std::string> keys;
    for (int i = 0; i < keyCount; ++i) {
        keys.push_back(Name("Key", i));
        map[keys.back()] = TextAsset::Create(keys.back(), {'x'});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string key = keys[i++ % keyCount];  // the load takes its key by value too
        // The iterator is used without a check against end(): every key looked up was put in the
        // map above.
        Ref<TextAsset> asset = RefCast<TextAsset>(map.find(key)->second);
        benchmark::DoNotOptimize(asset.Raw());
    }
}
BENCHMARK(BM_Baseline_MapLookup);

// Counts the root too, which is why the loops that make children start at 1: one root and 199
// children make 200.
constexpr int objectCount = 200;

// Builds the template as JSON text: a root with a flat list of children, each with a Transform at
// (1, 2, 3). BM_Baseline_BuildInCode200 makes the same names, parents and positions by hand, so a
// change to one needs the same change in the other.
std::string BigTemplate() {
    std::string children;
    for (int i = 1; i < objectCount; ++i) {
        // The comma goes before every child but the first, since JSON allows none after the last.
        if (i > 1) children += ",";
        // The number lands inside the quoted name: the prefix ends in Child and the suffix begins
        // with the closing quote, so i = 7 gives "name": "Child7".
        children += Name(R"({"name": "Child)", i,
                         R"(", "components": [{"type": "Transform", "fields": {"localPosition": [1, 2, 3]}}]})");
    }
    return R"({"name": "Root", "children": [)" + children + "]}";
}

// Loads the template once, before the loop, so that only making and destroying a copy is timed,
// not parsing.
void BM_InstantiateTemplate200(benchmark::State& state) {
    World world("template");
    ContentPackBuilder pack("bench");
    pack.Add(Entry{"Big", "template", "big.json"}, BigTemplate());
    world.Await(Catalog::Current().AddCatalog(pack.ToMemorySource()));
    auto h = Catalog::Current().LoadAsset<SceneObject>("Big");
    world.Await(h);
    const Ref<SceneObject> prefab = h.Result();
    for (auto _ : state) {
        Ref<SceneObject> copy = Instantiate(prefab);
        benchmark::DoNotOptimize(copy.Raw());
        // Destroyed inside the loop so that copies do not pile up from one iteration to the next.
        // The baseline destroys its root there too, so both figures include it.
        DestroyImmediate(copy);
    }
    h.Release();
}
BENCHMARK(BM_InstantiateTemplate200);

// The same 200 objects made by direct calls. Building each child's name is part of the timed work.
void BM_Baseline_BuildInCode200(benchmark::State& state) {
    World world("code");
    for (auto _ : state) {
        Ref<SceneObject> root = SceneObject::Create("Root");
        for (int i = 1; i < objectCount; ++i) {
            Ref<SceneObject> child = SceneObject::Create(Name("Child", i));
            child->GetTransform()->SetParent(root->GetTransform());
            child->GetTransform()->SetLocalPosition(Vector3(1, 2, 3));
        }
        benchmark::DoNotOptimize(root.Raw());
        DestroyImmediate(root);
    }
}
BENCHMARK(BM_Baseline_BuildInCode200);

// The template read from its file each time (the handle released, so nothing is cached),
// beside reading the same file and parsing it with the JSON library alone.
void BM_ReadTemplate200FromFile(benchmark::State& state) {
    World world("template-file");
    ContentPackBuilder pack("bench");
    pack.Add(Entry{"Big", "template", "big.json"}, BigTemplate());
    // Writes the pack to disk, including the catalog.json that is loaded next; only the template
    // load itself is timed.
    pack.WriteToFolder(world.folder / "content");
    auto& catalog = Catalog::Current();
    world.Await(catalog.LoadContentCatalog(world.folder / "content" / "catalog.json"));
    for (auto _ : state) {
        auto h = catalog.LoadAsset<SceneObject>("Big");
        // The frames ticked while waiting count in the figure, so it is the time until the object
        // is usable, not only reading and parsing.
        world.Await(h);
        benchmark::DoNotOptimize(h.Result().Raw());
        h.Release();
    }
}
BENCHMARK(BM_ReadTemplate200FromFile)->Unit(benchmark::kMicrosecond);

// Plain reads: each file opened, its size asked, read whole into a buffer and closed.
std::size_t RawRead(const std::filesystem::path& path, std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as 0 bytes, and the buffer is left as it was.
    if (fd < 0) return 0;
    struct stat info {};
    std::size_t total = 0;
    if (::fstat(fd, &info) == 0) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        // One read may return fewer bytes than asked for, so it goes on from where the last one
        // stopped. An error or an early end of file leaves the loop.
        while (total < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + total, bytes.size() - total);
            if (got <= 0) break;
            total += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    // The bytes really read, which is less than the buffer's size when the loop stopped early.
    return total;
}

// The floor for loading a template: read the file and parse it, without making any objects.
void BM_Baseline_ParseTemplateFile(benchmark::State& state) {
    World world("template-json");
    const auto path = world.folder / "big.json";
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        const std::string text = BigTemplate();
        std::fwrite(text.data(), 1, text.size(), out);
        // Closing flushes the buffered text, so the file is complete before the first timed read.
        std::fclose(out);
    }
    for (auto _ : state) {
        std::vector<char> bytes;
        RawRead(path, bytes);
        const auto json = nlohmann::json::parse(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(json.size());
    }
}
BENCHMARK(BM_Baseline_ParseTemplateFile)->Unit(benchmark::kMicrosecond);

constexpr int fileCount = 1000;

// Writes 1,000 tiny text files and their catalog, and answers the folder. For i = 7 the key is T7,
// the file t7.txt and the text "small text asset 7", 18 bytes.
std::filesystem::path SmallFiles(const std::filesystem::path& folder) {
    ContentPackBuilder pack("bench");
    for (int i = 0; i < fileCount; ++i) {
        pack.Add(Entry{Name("T", i), "text", Name("t", i, ".txt")}, Name("small text asset ", i));
    }
    pack.WriteToFolder(folder / "content");
    return folder / "content";
}

void BM_Load1000TextAssets(benchmark::State& state) {
    World world("text");
    const auto content = SmallFiles(world.folder);
    auto& catalog = Catalog::Current();
    world.Await(catalog.LoadContentCatalog(content / "catalog.json"));
    std::vector<std::string> keys;
    for (int i = 0; i < fileCount; ++i) keys.push_back(Name("T", i));
    std::vector<AssetHandle<TextAsset>> handles;
    // Room for every handle is made once, and clear() below keeps it, so the vector does not grow
    // while timed.
    handles.reserve(fileCount);
    for (auto _ : state) {
        // All 1,000 loads are asked for before the single Tick, so they are pending together
        // rather than waited for one by one.
        for (const auto& k : keys) handles.push_back(catalog.LoadAsset<TextAsset>(k));
        world.player.Tick();
        std::size_t total = 0;
        for (auto& h : handles) {
            total += h.Result()->Bytes().size();
            // Released within the iteration so that the next one loads the files again instead of
            // finding them held.
            h.Release();
        }
        handles.clear();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Load1000TextAssets)->Unit(benchmark::kMicrosecond);

void BM_Baseline_Read1000Files(benchmark::State& state) {
    World world("plain");
    const auto content = SmallFiles(world.folder);
    std::vector<std::filesystem::path> paths;
    // Goes straight to the files by the names given to the pack, past the catalog, so the names
    // here must match those in SmallFiles.
    for (int i = 0; i < fileCount; ++i) paths.push_back(content / Name("t", i, ".txt"));
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& p : paths) {
            std::vector<char> bytes;  // each load keeps its own bytes
            total += RawRead(p, bytes);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Baseline_Read1000Files)->Unit(benchmark::kMicrosecond);

}  // namespace

// The names must equal the registered benchmark names, because a pair with no recorded times
// prints no ratio at all. The number is the highest median ratio that counts as met: with 3.0, a
// median of 2.9 is met and 3.1 is MISSED. The microsecond units do not matter, as times are turned
// into seconds first.
int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(argc, argv,
                                      {{"BM_CachedLoadResource", "BM_Baseline_MapLookup", 3.0},
                                       {"BM_InstantiateTemplate200", "BM_Baseline_BuildInCode200", 2.0},
                                       {"BM_ReadTemplate200FromFile", "BM_Baseline_ParseTemplateFile", 3.0},
                                       {"BM_Load1000TextAssets", "BM_Baseline_Read1000Files", 1.5}});
}
