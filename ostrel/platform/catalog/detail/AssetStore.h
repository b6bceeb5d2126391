#pragma once

// Internal to the catalog layer: assets built from their files, shared while they have
// holders and unloaded when the last one gives them back.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ostrel/platform/catalog/detail/CatalogLookup.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

class CatalogCore;

class AssetStore {
public:
    using AssetId = std::pair<std::string, std::string>;  // key, asset type
    // The asset with the asset type of the entry it was built from, or the error.
    using Got = std::function<void(const Ref<Object>& asset, const std::string& assetType, const std::string& error)>;

    explicit AssetStore(CatalogCore& core) : core_(core) {}

    // Holds the asset under key as type once it and its dependencies are in the cache;
    // got answers it (one hold taken) or the error.
    void Acquire(const std::string& key, const TypeInfo& type, Got got);
    // Gives one hold back; the asset goes when none remains, and with it what it held.
    void Release(const AssetId& id);

    // Assets loaded now, and times an asset was built from a file.
    std::size_t LoadedCount() const { return loaded_.size(); }
    std::uint64_t Builds() const { return builds_; }

private:
    struct Loaded {
        Ref<Object> asset;
        int holders = 0;
        std::vector<AssetId> held;  // assets a template names
        bool registeredShader = false;
    };

    Ref<Object> Build(const CatalogLookup::Found& f);
    // Answers got with the asset of entry (held again when loaded meanwhile, else built).
    void HoldOrBuild(const CatalogLookup::Found& entry, const AssetId& id, const Got& got);
    // Answers got with the asset built from entry, or the error of the build.
    void BuildFor(const CatalogLookup::Found& entry, const AssetId& id, const Got& got);
    // Takes a hold on an asset a template names, building it when needed.
    Ref<Object> AcquireNow(const std::string& key, const TypeInfo& type, std::vector<AssetId>& held);
    // One more hold on an asset already loaded, answered in asset; false when it is not.
    bool Hold(const AssetId& id, Ref<Object>& asset);

    struct AssetIdHash {
        std::size_t operator()(const AssetId& id) const noexcept {
            const std::size_t a = std::hash<std::string>{}(id.first);
            return a ^ (std::hash<std::string>{}(id.second) + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
        }
    };

    CatalogCore& core_;
    // Looked up on every load and release: hashed, as a tree of string pairs cost more than
    // reading the file of a small asset.
    std::unordered_map<AssetId, Loaded, AssetIdHash> loaded_;
    std::vector<AssetId> building_;  // as deep as templates nest: a list beats a tree
    std::uint64_t builds_ = 0;
};

}  // namespace Ostrel
