#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/catalog/ContentHandle.h"
#include "ostrel/platform/catalog/ContentSource.h"
#include "ostrel/platform/engine/TypeInfo.h"

namespace Ostrel {

class Player;
class CatalogCore;

// What a content request may receive before it ends with an error: a download as many bytes
// as its catalog entry declares, or this bound when the entry declares no size; a published
// catalog hash and a catalog update these bounds. Each request also ends once the server has
// been silent for the settings' contentRequestSilenceSeconds.
inline constexpr std::size_t MaxUndeclaredDownloadBytes = std::size_t{256} << 20;
inline constexpr std::size_t MaxCatalogHashBytes = 4096;
inline constexpr std::size_t MaxCatalogBytes = std::size_t{32} << 20;

// The content catalog of one player: catalogs, sources, the download cache and the loaded
// assets with their holders. Reach it with Catalog::Current() (a per-player service).
//
// Every request answers a handle whose completion resolves in the async phase. Failures never
// throw from here: the handle fails with an error text naming the key and the cause.
class Catalog {
public:
    explicit Catalog(Player& player);
    ~Catalog();
    Catalog(const Catalog&) = delete;
    Catalog& operator=(const Catalog&) = delete;

    static Catalog& Current();

    // Folder of the local content catalog ("catalog.json") and its files. Default: the
    // persistent data folder's "Content"; the player sets its own.
    const std::filesystem::path& RuntimePath() const;
    void SetRuntimePath(std::filesystem::path path);
    // Downloaded files and updated catalogs. Default: the persistent data folder's "ContentCache".
    const std::filesystem::path& CachePath() const;
    void SetCachePath(std::filesystem::path path);
    // Fills "{Name}" placeholders in remote addresses; none leaves the address unusable.
    void SetPlaceholderResolver(std::function<std::optional<std::string>(std::string_view name)> resolver);

    // Hears the error text of every operation that fails, as it completes (before whoever
    // awaits it resumes): a program can report causes that the code awaiting them drops.
    void SetFailureListener(std::function<void(const std::string& error)> listener);

    // Loads the catalog at RuntimePath()/catalog.json when there is one (a cached update of it
    // takes its place). Succeeds with no catalog when there is none. Repeating it is harmless.
    ContentHandle InitializeAsync(bool autoReleaseHandle = true);
    // Compares each updatable catalog's published hash with the one in use; CatalogIds() lists
    // the catalogs that differ.
    ContentHandle CheckForCatalogUpdates(bool autoReleaseHandle = true);
    // Fetches, verifies and applies the newer catalogs (an empty list: every catalog that has
    // an update). A catalog replaces its old self in memory and in the cache only when whole.
    ContentHandle UpdateCatalogs(std::vector<std::string> catalogIds = {}, bool autoReleaseHandle = true);
    // Adds the catalog file at path (its folder is the source of its local files). A catalog
    // with the id of one already present replaces it. CatalogId() answers the id.
    ContentHandle LoadContentCatalog(const std::filesystem::path& path, std::string providerSuffix = {});
    // Adds a catalog read from any source (tests use a MemorySource).
    ContentHandle AddCatalog(std::shared_ptr<ContentSource> source, std::string catalogFile = "catalog.json");

    // Loads the asset under key as a T (TextAsset, SceneObject for templates, AudioClip, Shader).
    template <class T>
    AssetHandle<T> LoadAsset(std::string_view key) {
        return AssetHandle<T>(LoadAsset(key, TypeOf<T>()));
    }
    ContentHandle LoadAsset(std::string_view key, const TypeInfo& type);
    // Every asset of the type that carries the label, in catalog order; one handle holds them all.
    template <class T>
    ContentHandle LoadAssets(std::string_view label) {
        return LoadAssets(label, TypeOf<T>());
    }
    ContentHandle LoadAssets(std::string_view label, const TypeInfo& type);

    // Bytes not yet in the cache for key and its dependencies (0 for local content); a sum past
    // the largest 64-bit number answers that number.
    ContentHandle GetDownloadSize(std::string_view key);
    // Fetches key and its dependencies into the cache without loading them.
    ContentHandle DownloadDependencies(std::string_view key, bool autoReleaseHandle = false);

    // Keys of every catalog entry, in catalog order (each key once).
    std::vector<std::string> Keys() const;
    // Assets loaded now (each with at least one holder).
    std::size_t LoadedAssetCount() const;
    // Times an asset was built from a file (cache hits of loaded assets do not count).
    std::uint64_t AssetBuilds() const;

private:
    std::shared_ptr<CatalogCore> core_;
};

}  // namespace Ostrel
