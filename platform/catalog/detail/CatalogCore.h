/*
 * Holds the working state of one player's content catalogs: the catalogs, the assets loaded from
 * them, the callbacks filed per download and the operation results queued as ready. Asynchronous
 * work reports through callbacks, Done with an error text and Got with an asset as well, or
 * through a StatePtr handed to Finish. Lookups yield Found pairs, which the fetching, reading and
 * building methods take as input.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/catalog/CatalogData.h"
#include "platform/catalog/ContentHandle.h"
#include "platform/engine/TypeInfo.h"

namespace Ostrel {

class Player;
class WebOperation;

// The catalog's state and work; handles reach it through weak references, so a handle
// released after its player has gone does nothing.
class CatalogCore : public std::enable_shared_from_this<CatalogCore> {
public:
    using StatePtr = std::shared_ptr<Detail::ContentOperationState>;
    using Done = std::function<void(const std::string& error)>;
    using Got = std::function<void(const Ref<Object>& asset, const std::string& error)>;

    // entry is a plain pointer that owns nothing; the shared pointer beside it keeps the catalog
    // alive even after catalogs drops or replaces its own. Copy and pass the two together.
    struct Found {
        std::shared_ptr<const CatalogData> catalog;
        const CatalogEntry* entry;
    };
    using AssetId = std::pair<std::string, std::string>;  // key, asset type

    // Create it under a shared_ptr: shared_from_this throws std::bad_weak_ptr on an object that no
    // shared_ptr owns.
    explicit CatalogCore(Player& player);
    ~CatalogCore();

    Player& player;
    // Weak, so the list keeps no operation alive; lock each entry and test for null before use.
    std::vector<std::weak_ptr<Detail::ContentOperationState>> operations;  // every operation handed out
    std::filesystem::path runtimePath;
    std::filesystem::path cachePath;
    // resolver and failureListener start empty, and calling an empty std::function throws
    // std::bad_function_call, so test them first.
    std::function<std::optional<std::string>(std::string_view)> resolver;
    std::function<void(const std::string&)> failureListener;
    std::vector<std::shared_ptr<const CatalogData>> catalogs;
    bool initialised = false;
    std::uint64_t builds = 0;

    StatePtr NewOperation(std::string what);
    void Finish(const StatePtr& op, std::string error, bool autoRelease = false);
    void RunReady();

    std::string AddCatalogBytes(std::shared_ptr<ContentSource> source, const std::vector<std::uint8_t>& bytes,
                                const std::string& name);
    std::vector<Found> EntriesOf(const std::string& key) const;
    std::optional<Found> FindEntry(const std::string& key, const TypeInfo& type) const;
    // The entries of key and, transitively, of its dependencies; throws naming a missing one.
    std::vector<Found> WithDependencies(const std::string& key) const;

    std::filesystem::path CacheFile(const Found& f) const;
    bool CachedValid(const Found& f) const;
    void Fetch(const Found& f, Done done);
    void FetchAll(const std::vector<Found>& list, Done done);
    void Acquire(const std::string& key, const TypeInfo& type, Got got);
    void ReleaseAsset(const AssetId& id);
    std::size_t LoadedCount() const { return loaded.size(); }

    void CheckUpdates(const StatePtr& op, bool autoRelease);
    void ApplyUpdates(const StatePtr& op, std::vector<std::string> ids, bool autoRelease);

    std::optional<std::string> ResolvePlaceholders(const std::string& address, std::string& error) const;
    // A GET that ends with an error past maxBodySize bytes or after the settings' silence limit.
    void Get(const std::string& url, std::size_t maxBodySize, std::function<void(WebOperation&)> then);

private:
    struct Loaded {
        Ref<Object> asset;
        int holders = 0;
        std::vector<AssetId> held;  // assets a template names
        bool registeredShader = false;
    };
    // A queued result owns its operation through a StatePtr, so the operation lives until the
    // entry is gone, even if nothing else holds it.
    struct Ready {
        StatePtr op;
        OperationStatus status;
        std::string error;
        bool autoRelease;
    };

    Ref<Object> Build(const Found& f);
    Ref<Object> AcquireNow(const std::string& key, const TypeInfo& type, std::vector<AssetId>& held);
    std::vector<std::uint8_t> ReadBytes(const Found& f) const;
    std::string StoreDownload(const Found& f, WebOperation& web) const;
    std::shared_ptr<const CatalogData> WithCachedUpdate(std::shared_ptr<CatalogData> data) const;

    // Key and type form the map key together, so one key loaded as two types has two records with
    // separate holder counts.
    std::map<AssetId, Loaded> loaded;
    std::set<AssetId> building;
    std::vector<Ready> ready;
    std::map<std::string, std::vector<Done>> downloads;
};

const TypeInfo& AssetTypeInfo(const std::string& assetType);

}  // namespace Ostrel
