// A catalog update as the download cache keeps it: a newer catalog of a shipped one, read at
// start-up in place of the shipped catalog unless it is damaged or names another catalog.

#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzContent.h"
#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/TextAsset.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::FuzzPlayer player;
    Catalog& catalog = Catalog::Current();
    const std::filesystem::path updates = catalog.CachePath() / "catalogs";
    std::filesystem::create_directories(updates);
    Fuzz::WriteFile(updates / "main.json", Fuzz::Bytes(data, size));

    auto source = Fuzz::FixtureFiles();
    source->Put("catalog.json", R"({"id": "main", "entries": [)" + Fuzz::FixtureEntries() + "]}");
    ContentHandle added = catalog.AddCatalog(source);
    player.Await(added);
    // A damaged update is passed over: the shipped catalog always installs.
    if (added.Status() != OperationStatus::Succeeded || added.CatalogId() != "main") std::abort();
    const auto keys = catalog.Keys();
    for (std::size_t i = 0; i < keys.size() && i < 8; ++i) {
        ContentHandle sized = catalog.GetDownloadSize(keys[i]);
        player.Await(sized);
        if (sized.DownloadSize() < 0) std::abort();
    }
    // The update's own entries stay unloaded: a remote one would be fetched from its address.
    return 0;
}
