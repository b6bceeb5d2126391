/*
 * Keeps the installed catalogs in one ordered list and answers questions about keys, labels, types
 * and placeholders from it. Lookups by key walk that list from the front through VisitEntriesOf,
 * so an earlier catalog wins where a single answer is wanted. Found pairs an entry pointer with a
 * shared pointer to its catalog, so an answer stays usable after Install swaps that catalog for
 * another.
 */
#include "ostrel/platform/catalog/detail/CatalogLookup.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>

#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Shader.h"

namespace Ostrel {

// Shader is the fallback: whatever string is not one of the three tested ends there, so this never
// reports an unknown type.
const TypeInfo& AssetTypeInfo(const std::string& assetType) {
    if (assetType == "text") return TypeOf<TextAsset>();
    if (assetType == "template") return TypeOf<SceneObject>();
    if (assetType == "audio") return TypeOf<AudioClip>();
    return TypeOf<Shader>();
}

std::string CatalogLookup::Install(std::shared_ptr<const CatalogData> catalog) {
    for (auto& existing : catalogs_) {
        if (existing->id == catalog->id) {
            // Replaced in its slot, so the new catalog keeps the old one's precedence. The id is
            // read back from the slot because catalog is empty after the move.
            existing = std::move(catalog);
            return existing->id;
        }
    }
    catalogs_.push_back(std::move(catalog));
    return catalogs_.back()->id;
}

std::vector<std::shared_ptr<const CatalogData>> CatalogLookup::Updatable() const {
    std::vector<std::shared_ptr<const CatalogData>> out;
    for (const auto& c : catalogs_) {
        if (!c->updateHash.empty()) out.push_back(c);
    }
    return out;
}

std::shared_ptr<const CatalogData> CatalogLookup::ById(const std::string& id) const {
    std::shared_ptr<const CatalogData> match;
    for (const auto& c : catalogs_) {
        // Install keeps at most one catalog per id, so a later match cannot overwrite this one.
        if (c->id == id) match = c;
    }
    return match;
}

std::vector<CatalogLookup::Found> CatalogLookup::EntriesOf(const std::string& key) const {
    std::vector<Found> out;
    VisitEntriesOf(key, [&](const auto& catalog, const CatalogEntry& entry) {
        // The pointer aims into the catalog's own entries; the shared pointer beside it keeps them
        // alive.
        out.push_back({catalog, &entry});
        return false;
    });
    return out;
}

std::optional<CatalogLookup::Found> CatalogLookup::FindEntry(const std::string& key, const TypeInfo& type) const {
    // Without the list EntriesOf makes: this runs on every load.
    std::optional<Found> found;
    VisitEntriesOf(key, [&](const auto& catalog, const CatalogEntry& entry) {
        // With a text and an audio entry under one key, a request for AudioClip passes over the
        // text entry and stops at the audio one.
        if (AssetTypeInfo(entry.type).IsA(type)) found = Found{catalog, &entry};
        return found.has_value();
    });
    return found;
}

bool CatalogLookup::LocalWithoutDependencies(const std::string& key) const {
    // Stays true when no catalog has the key, as the visitor then never runs; a true answer does
    // not prove that the key exists.
    bool plain = true;
    VisitEntriesOf(key, [&](const auto&, const CatalogEntry& entry) {
        plain = !entry.remote && entry.dependencies.empty();
        return !plain;
    });
    return plain;
}

std::vector<CatalogLookup::Found> CatalogLookup::WithDependencies(const std::string& key) const {
    std::vector<Found> out;
    std::set<std::string> seen{key};
    std::vector<std::string> todo{key};
    while (!todo.empty()) {
        const std::string k = todo.back();
        todo.pop_back();
        const auto entries = EntriesOf(k);
        if (entries.empty()) {
            throw CatalogFormatError(k == key ? "key '" + k + "' is in no catalog"
                                              : "dependency '" + k + "' of key '" + key + "' is in no catalog");
        }
        for (const Found& f : entries) {
            out.push_back(f);
            for (const std::string& d : f.entry->dependencies) {
                // Marked when queued, not when visited, so shared dependencies come out once and
                // cycles end. If a needs b and c, and c needs b, the order is a, c, b: c is popped
                // first and finds b already seen.
                if (seen.insert(d).second) todo.push_back(d);
            }
        }
    }
    return out;
}

std::vector<std::string> CatalogLookup::Keys() const {
    // Each catalog lists its keys once; a key is dropped only when an earlier catalog has it,
    // so a single catalog answers with a copy of its list.
    if (catalogs_.size() == 1) return catalogs_.front()->keys;
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < catalogs_.size(); ++k) {
        const auto earlier = catalogs_.begin() + static_cast<std::ptrdiff_t>(k);
        for (const std::string& key : catalogs_[k]->keys) {
            const auto has = [&](const auto& c) { return c->byKey.contains(key); };
            // The range before the first catalog is empty, so all its keys stay.
            if (std::none_of(catalogs_.begin(), earlier, has)) keys.push_back(key);
        }
    }
    return keys;
}

std::vector<std::string> CatalogLookup::KeysWithLabel(const std::string& label, const TypeInfo& type) const {
    std::vector<std::string> keys;
    // Seen by hash: a search of the list made a label on many entries quadratic.
    std::unordered_set<std::string_view> seen;  // views of the catalogs' own keys
    for (const auto& c : catalogs_) {
        for (const CatalogEntry& e : c->entries) {
            const bool carries = std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end();
            if (carries && AssetTypeInfo(e.type).IsA(type) && seen.insert(e.key).second) keys.push_back(e.key);
        }
    }
    return keys;
}

std::optional<std::string> CatalogLookup::ResolvePlaceholders(const std::string& address, std::string& error) const {
    std::string out;
    std::size_t at = 0;
    while (at < address.size()) {
        const std::size_t open = address.find('{', at);
        if (open == std::string::npos) {
            out += address.substr(at);
            break;
        }
        const std::size_t close = address.find('}', open);
        if (close == std::string::npos) {
            error = "address '" + address + "' has an unclosed placeholder";
            return std::nullopt;
        }
        out += address.substr(at, open - at);
        const std::string name = address.substr(open + 1, close - open - 1);
        // An unset resolver counts as one that knows no name; calling an empty std::function would
        // throw.
        std::optional<std::string> value = resolver_ ? resolver_(name) : std::nullopt;
        if (!value) {
            error = "placeholder '{" + name + "}' in address '" + address + "' has no value";
            return std::nullopt;
        }
        out += *value;
        // In "x/{Name}/y" open is 2 and close is 7, so the name is the 4 characters from 3 and the
        // scan resumes at 8. Text put in by the resolver is not scanned again, so braces in a
        // value stay as they are.
        at = close + 1;
    }
    return out;
}

}  // namespace Ostrel
