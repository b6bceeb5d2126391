/*
 * Loads assets on demand and shares them by counting holders per key and type. Acquire answers
 * through a callback, fetching files first where needed, while AcquireNow answers at once for the
 * assets a template names as it is being built. Both end in Build, which reads the bytes, creates
 * the asset and enters it in loaded_ with one holder. Release undoes one hold, and the last one
 * removes the asset and releases what it held in turn.
 */
#include "ostrel/platform/catalog/detail/AssetStore.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "ostrel/platform/catalog/TemplateReader.h"
#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/catalog/detail/CatalogCore.h"
#include "ostrel/platform/catalog/detail/ShaderDeclaration.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Shader.h"

namespace Ostrel {

// Adds a holder if the asset is loaded; each success must be matched by one Release.
bool AssetStore::Hold(const AssetId& id, Ref<Object>& asset) {
    const auto it = loaded_.find(id);
    if (it == loaded_.end()) return false;
    ++it->second.holders;
    asset = it->second.asset;
    return true;
}

// Adds the id to held only on success, so the caller can later release exactly what it got.
Ref<Object> AssetStore::AcquireNow(const std::string& key, const TypeInfo& type, std::vector<AssetId>& held) {
    const auto found = core_.Lookup().FindEntry(key, type);
    if (!found) throw ContentSourceError("no asset '" + key + "' of type " + type.fullName);
    const AssetId id{key, found->entry->type};
    if (Ref<Object> asset; Hold(id, asset)) {
        held.push_back(id);
        return asset;
    }
    // An asset enters loaded_ only when finished, so one still in building_ is being asked for by
    // its own content. If template A names B and B names A, building_ holds A and B when A is
    // asked for again, and this ends the recursion.
    if (std::find(building_.begin(), building_.end(), id) != building_.end()) {
        throw ContentSourceError("asset '" + key + "' refers to itself");
    }
    // There is no waiting here, so a remote file must already be in the cache; Acquire fetches
    // listed dependencies before it builds.
    if (found->entry->remote && !core_.Cache().CachedValid(*found)) {
        throw ContentSourceError("asset '" + key + "' is not downloaded (list it as a dependency)");
    }
    Ref<Object> asset = Build(*found);
    held.push_back(id);
    return asset;
}

Ref<Object> AssetStore::Build(const CatalogLookup::Found& f) {
    const CatalogEntry& e = *f.entry;
    const AssetId id{e.key, e.type};
    std::vector<std::uint8_t> bytes = core_.Cache().ReadBytes(f);
    Loaded entry;
    building_.push_back(id);
    try {
        if (e.type == "text") {
            entry.asset = TextAsset::Create(e.key, std::move(bytes));
        } else if (e.type == "audio") {
            entry.asset = AudioClip::FromWav(bytes, e.key);
        } else if (e.type == "shader") {
            ShaderDeclaration declared = ReadShaderDeclaration(std::string(bytes.begin(), bytes.end()), e.file);
            const std::string& name = declared.name;
            std::vector<std::string>& properties = declared.properties;
            if (name.empty()) throw ContentSourceError("shader file '" + e.file + "' names no shader");
            if (Ref<Shader> existing = Shader::Find(name)) {
                // A shader already registered under this name is shared. registeredShader is not
                // set for it, so Release leaves the registration alone.
                entry.asset = existing;
            } else {
                Ref<Shader> shader = Shader::Create(name, std::move(properties));
                Shader::Register(shader);
                entry.asset = shader;
                entry.registeredShader = true;
            }
        } else {
            const std::string text(bytes.begin(), bytes.end());
            entry.asset = ReadTemplate(text, e.file, [&](const std::string& key, const TypeInfo& type) {
                // What the template acquires is collected in entry.held and stays loaded as long
                // as the template does.
                return AcquireNow(key, type, entry.held);
            });
        }
    } catch (...) {
        std::erase(building_, id);
        // Assets acquired before the failure have no owner yet, so they are given back here.
        for (const AssetId& h : entry.held) Release(h);
        throw;
    }
    std::erase(building_, id);
    ++builds_;
    entry.holders = 1;
    // Copied out first, since entry is moved from in the next statement.
    Ref<Object> asset = entry.asset;
    loaded_.emplace(id, std::move(entry));
    return asset;
}

// On failure got receives an empty asset and a text starting with the key. It may be called before
// Acquire returns, for instance when the asset is already loaded.
void AssetStore::Acquire(const std::string& key, const TypeInfo& type, Got got) {
    const auto found = core_.Lookup().FindEntry(key, type);
    if (!found) {
        std::string cause = core_.Lookup().EntriesOf(key).empty() ? "it is in no catalog"
                                                                  : "it holds no asset of type " + type.fullName;
        got({}, {}, "key '" + key + "': " + cause);
        return;
    }
    const AssetId id{key, found->entry->type};
    if (Ref<Object> asset; Hold(id, asset)) {
        got(asset, id.second, {});
        return;
    }
    // Local files with nothing they depend on have nothing to fetch first.
    if (core_.Lookup().LocalWithoutDependencies(key)) {
        BuildFor(*found, id, got);
        return;
    }
    std::vector<CatalogLookup::Found> list;
    try {
        list = core_.Lookup().WithDependencies(key);
    } catch (const std::exception& e) {
        got({}, {}, e.what());
        return;
    }
    std::weak_ptr<CatalogCore> alive = core_.weak_from_this();
    const CatalogLookup::Found entry = *found;
    core_.Cache().FetchAll(list, [this, alive, entry, id, got = std::move(got)](const std::string& error) {
        // If the core is gone when the fetch answers, got is not called and this store is not
        // touched.
        if (!alive.lock()) return;
        if (!error.empty()) {
            const std::string own = "key '" + id.first + "'";
            // Keeps the key from being named twice when the fetch error already begins with it.
            got({}, {}, error.rfind(own, 0) == 0 ? error : own + ": " + error);
            return;
        }
        // Looks again, because another request may have built the asset during the fetch: the
        // first builds it with one holder, the second raises that to two.
        HoldOrBuild(entry, id, got);
    });
}

void AssetStore::HoldOrBuild(const CatalogLookup::Found& entry, const AssetId& id, const Got& got) {
    if (Ref<Object> asset; Hold(id, asset)) {
        got(asset, id.second, {});
        return;
    }
    BuildFor(entry, id, got);
}

void AssetStore::BuildFor(const CatalogLookup::Found& entry, const AssetId& id, const Got& got) {
    try {
        got(Build(entry), id.second, {});
    } catch (const std::exception& e) {
        got({}, {}, "key '" + id.first + "': " + e.what());
    }
}

void AssetStore::Release(const AssetId& id) {
    const auto it = loaded_.find(id);
    if (it == loaded_.end()) return;
    if (--it->second.holders > 0) return;
    Loaded gone = std::move(it->second);
    // The entry is taken out before anything is destroyed, because the nested Release calls below
    // change loaded_ too.
    loaded_.erase(it);
    if (id.second == "template") {
        if (gone.asset) DestroyImmediate(gone.asset);
    } else if (gone.registeredShader) {
        // Unregisters only if the name still leads to this very shader.
        if (Shader::Find(gone.asset->Name()) == gone.asset) Shader::Unregister(gone.asset->Name());
    }
    // Comes last, so a template is destroyed before the assets it uses are given back.
    for (const AssetId& h : gone.held) Release(h);
}

}  // namespace Ostrel
