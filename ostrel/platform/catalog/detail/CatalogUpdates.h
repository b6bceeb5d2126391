#pragma once

// Internal to the catalog layer: checking the published hashes of updatable catalogs, and
// fetching, verifying and applying the newer catalogs.

#include <memory>
#include <string>
#include <vector>

namespace Ostrel {

class CatalogCore;
namespace Detail {
struct ContentOperationState;
}

class CatalogUpdates {
public:
    using Operation = std::shared_ptr<Detail::ContentOperationState>;

    explicit CatalogUpdates(CatalogCore& core) : core_(core) {}

    // Finishes op with the ids of the catalogs whose published hash differs from the one in use.
    void Check(const Operation& op, bool autoRelease);
    // Finishes op once the newer catalogs (ids; empty: every updatable one) are fetched,
    // verified and stored; a catalog changes in memory and in the cache only when all are whole.
    void Apply(const Operation& op, std::vector<std::string> ids, bool autoRelease);

private:
    CatalogCore& core_;
};

}  // namespace Ostrel
