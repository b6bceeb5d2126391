#pragma once

// Internal to the catalog layer: remote files fetched into the download cache, checked
// against their catalog's size and hash before they are kept or read.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/platform/catalog/detail/CatalogLookup.h"

namespace Ostrel {

class CatalogCore;
class WebOperation;

// Empty when the request succeeded, else what went wrong, naming url.
std::string WebFailure(const std::string& url, const WebOperation& web);

class DownloadCache {
public:
    using Found = CatalogLookup::Found;
    using Done = std::function<void(const std::string& error)>;

    DownloadCache(CatalogCore& core, std::filesystem::path folder);

    const std::filesystem::path& Folder() const { return folder_; }
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

    // True for a local entry, or a remote one whose cached file is whole and matches its hash.
    bool CachedValid(const Found& f) const;
    // Fetches the entry into the cache unless it is there; one download serves every caller.
    void Fetch(const Found& f, Done done);
    void FetchAll(const std::vector<Found>& list, Done done);
    // The entry's bytes from the cache or its local source, checked against the catalog.
    std::vector<std::uint8_t> ReadBytes(const Found& f) const;

    // The catalog as updated in the cache, when a whole update of it is there.
    std::shared_ptr<const CatalogData> WithCachedUpdate(std::shared_ptr<const CatalogData> catalog) const;
    // Stores an updated catalog; throws when it cannot, leaving no new file behind (the old
    // update, if any, stays unless the write failed after its rename).
    void StoreCatalog(const std::string& id, const std::vector<std::uint8_t>& bytes) const;
    // Removes the stored update of the catalog, if any: a later run starts from its shipped self.
    void RemoveCatalog(const std::string& id) const;

    // A GET through the player's web client that ends with an error past maxBodySize bytes or
    // after the settings' silence limit; then is dropped when the catalog is gone.
    void Get(const std::string& url, std::size_t maxBodySize, std::function<void(WebOperation&)> then);

private:
    std::filesystem::path CacheFile(const Found& f) const;
    std::filesystem::path CatalogFile(const std::string& id) const;
    std::string StoreDownload(const Found& f, WebOperation& web) const;

    CatalogCore& core_;
    std::filesystem::path folder_;
    std::map<std::string, std::vector<Done>> downloads_;  // waiters per cache file in flight
};

}  // namespace Ostrel
