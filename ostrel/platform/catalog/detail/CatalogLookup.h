#pragma once

// Internal to the catalog layer: the catalogs in use, what they hold, and the placeholders
// of their remote addresses.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/catalog/CatalogData.h"
#include "ostrel/platform/engine/TypeInfo.h"

namespace Ostrel {

// The engine type an asset type of the catalog file ("text", "template", ...) loads as.
const TypeInfo& AssetTypeInfo(const std::string& assetType);

class CatalogLookup {
public:
    using Resolver = std::function<std::optional<std::string>(std::string_view name)>;

    // One entry and the catalog that lists it.
    struct Found {
        std::shared_ptr<const CatalogData> catalog;
        const CatalogEntry* entry;
    };

    // Adds the catalog, or puts it in place of the one with its id; answers the id.
    std::string Install(std::shared_ptr<const CatalogData> catalog);
    const std::vector<std::shared_ptr<const CatalogData>>& Catalogs() const { return catalogs_; }
    // The catalogs that publish updates (they have an update hash address), in order.
    std::vector<std::shared_ptr<const CatalogData>> Updatable() const;
    // The catalog with that id, none when there is none.
    std::shared_ptr<const CatalogData> ById(const std::string& id) const;

    std::vector<Found> EntriesOf(const std::string& key) const;
    std::optional<Found> FindEntry(const std::string& key, const TypeInfo& type) const;
    // True when every entry of key is a local file that names no dependency.
    bool LocalWithoutDependencies(const std::string& key) const;
    // The entries of key and, transitively, of its dependencies; throws naming a missing one.
    std::vector<Found> WithDependencies(const std::string& key) const;
    // Keys of every entry, in catalog order, each once.
    std::vector<std::string> Keys() const;
    // Keys of the entries of the type that carry the label, in catalog order, each once.
    std::vector<std::string> KeysWithLabel(const std::string& label, const TypeInfo& type) const;

    void SetResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    // The address with its "{Name}" placeholders filled; none (and why in error) when one
    // has no value or is not closed.
    std::optional<std::string> ResolvePlaceholders(const std::string& address, std::string& error) const;

private:
    // Calls visit(catalog, entry) on each entry of key, in catalog order, until it answers true.
    template <class Visit>
    void VisitEntriesOf(const std::string& key, Visit&& visit) const {
        for (const auto& c : catalogs_) {
            const auto it = c->byKey.find(key);
            if (it == c->byKey.end()) continue;
            for (const std::size_t i : it->second) {
                if (visit(c, c->entries[i])) return;
            }
        }
    }

    std::vector<std::shared_ptr<const CatalogData>> catalogs_;
    Resolver resolver_;
};

}  // namespace Ostrel
