#pragma once

// Internal to the catalog layer: the state of one player's catalog and its operations.
// Handles and pending callbacks reach it through weak references, so a handle released or
// a download finished after its player has gone does nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/platform/catalog/ContentHandle.h"
#include "ostrel/platform/catalog/ContentSource.h"
#include "ostrel/platform/catalog/detail/AssetStore.h"
#include "ostrel/platform/catalog/detail/CatalogLookup.h"
#include "ostrel/platform/catalog/detail/CatalogUpdates.h"
#include "ostrel/platform/catalog/detail/DownloadCache.h"

namespace Ostrel {

class Player;

class CatalogCore : public std::enable_shared_from_this<CatalogCore> {
public:
    using Operation = std::shared_ptr<Detail::ContentOperationState>;

    explicit CatalogCore(Player& player);
    ~CatalogCore();
    CatalogCore(const CatalogCore&) = delete;
    CatalogCore& operator=(const CatalogCore&) = delete;

    Player& GetPlayer() const { return player_; }
    CatalogLookup& Lookup() { return lookup_; }
    DownloadCache& Cache() { return cache_; }
    AssetStore& Assets() { return assets_; }
    CatalogUpdates& Updates() { return updates_; }

    const std::filesystem::path& RuntimePath() const { return runtimePath_; }
    void SetRuntimePath(std::filesystem::path path) { runtimePath_ = std::move(path); }
    bool Initialised() const { return initialised_; }
    void SetInitialised() { initialised_ = true; }
    // Hears the error of every operation that fails, as it completes.
    void SetFailureListener(std::function<void(const std::string& error)> listener) {
        failureListener_ = std::move(listener);
    }

    // A new operation, describing itself as what in errors.
    Operation NewOperation(std::string what);
    // The operation completes in the next async phase: succeeded when error is empty.
    void Finish(const Operation& op, std::string error, bool autoRelease = false);
    // Completes the operations finished before this pass (the catalog's frame step).
    void RunReady();

    // Parses a catalog read from source and installs it (a cached update of it in its place).
    std::string AddCatalogBytes(std::shared_ptr<ContentSource> source, const std::vector<std::uint8_t>& bytes,
                                const std::string& name);

private:
    struct Ready {
        Operation op;
        OperationStatus status;
        std::string error;
        bool autoRelease;
    };

    Player& player_;
    std::filesystem::path runtimePath_;
    bool initialised_ = false;
    std::function<void(const std::string&)> failureListener_;
    CatalogLookup lookup_;
    DownloadCache cache_;
    AssetStore assets_;
    CatalogUpdates updates_;
    std::vector<std::weak_ptr<Detail::ContentOperationState>> operations_;  // every operation handed out
    static constexpr std::size_t MinSweep = 64;
    std::size_t sweepAt_ = MinSweep;  // the size at which finished operations are swept out
    std::vector<Ready> ready_;
};

}  // namespace Ostrel
