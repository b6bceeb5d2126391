// A catalog file as the player reads it: parsed, installed, then every key it names looked up,
// its download size asked and its local assets loaded and released.

#include <algorithm>
#include <cstdlib>

#include "fuzz/FuzzContent.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/CatalogData.h"
#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/engine/SceneObject.h"

using namespace Ostrel;

namespace {

// Remote entries would be fetched from the address the input names: never from here.
bool AnyRemote(const std::vector<std::uint8_t>& bytes) {
    try {
        const CatalogData data = CatalogData::Parse(bytes, "fuzz");
        return std::any_of(data.entries.begin(), data.entries.end(), [](const CatalogEntry& e) { return e.remote; });
    } catch (const CatalogFormatError&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const bool remote = AnyRemote(bytes);
    Fuzz::FuzzPlayer player;
    Catalog& catalog = Catalog::Current();
    auto source = Fuzz::FixtureFiles();
    source->Put("catalog.json", bytes);
    ContentHandle added = catalog.AddCatalog(source);
    player.Await(added);
    if (added.Status() != OperationStatus::Succeeded) {
        if (added.Error().empty()) std::abort();  // a failure must say why
        return 0;
    }
    const auto keys = catalog.Keys();
    for (std::size_t i = 0; i < keys.size() && i < 8; ++i) {
        ContentHandle sized = catalog.GetDownloadSize(keys[i]);
        player.Await(sized);
        if (sized.DownloadSize() < 0) std::abort();
        if (remote) continue;
        ContentHandle text = catalog.LoadAsset<TextAsset>(keys[i]);
        ContentHandle object = catalog.LoadAsset<SceneObject>(keys[i]);
        player.Await(text);
        player.Await(object);
        text.Release();
        object.Release();
    }
    if (!remote) {
        ContentHandle labelled = catalog.LoadAssets<TextAsset>("ui");
        player.Await(labelled);
        labelled.Release();
    }
    if (catalog.LoadedAssetCount() != 0) std::abort();  // every holder let go
    return 0;
}
