// A template file loaded through the catalog as the player loads its windows and entry
// object, then copied into the scene and both copies destroyed.

#include <cstdlib>

#include "fuzz/FuzzContent.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/SceneObject.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::FuzzPlayer player;
    Catalog& catalog = Catalog::Current();
    auto source = Fuzz::FixtureFiles();
    source->Put("fuzz.json", std::vector<std::uint8_t>(data, data + size));
    source->Put("catalog.json", R"({"id": "main", "entries": [)" + Fuzz::FixtureEntries() +
                                    R"(, {"key": "Fuzz", "type": "template", "file": "fuzz.json",
                                          "dependencies": ["Note", "Click", "Gray", "Other"]}]})");
    ContentHandle added = catalog.AddCatalog(source);
    player.Await(added);
    if (added.Status() != OperationStatus::Succeeded) std::abort();

    AssetHandle<SceneObject> loaded = catalog.LoadAsset<SceneObject>("Fuzz");
    player.Await(loaded);
    if (loaded.Status() == OperationStatus::Succeeded) {
        const Ref<SceneObject> copy = Instantiate(loaded.Result());
        if (!copy) std::abort();
        player.Get().Tick();  // the copy's components start and run one frame
        DestroyImmediate(copy);
    } else if (loaded.Error().empty()) {
        std::abort();  // a failure must say why
    }
    loaded.Release();
    if (catalog.LoadedAssetCount() != 0) std::abort();
    return 0;
}
