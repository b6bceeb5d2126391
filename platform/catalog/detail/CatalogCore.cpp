/*
 * Loads assets by key from the installed catalogs: it finds the entry, downloads remote files into
 * a cache checked by hash, builds the asset once and counts its holders until the last one lets
 * go. Acquire is the route that may wait for downloads; Build then reaches nested assets through
 * AcquireNow, which needs their files in place already. Operations end in two steps: Finish queues
 * the result, and RunReady publishes it and resumes the waiters. CheckUpdates reports catalogs
 * whose published hash differs, and ApplyUpdates downloads and swaps them. Nothing here takes a
 * lock, so calls and web callbacks must not overlap.
 */
#include "platform/catalog/detail/CatalogCore.h"

#include <nlohmann/json.hpp>

#include "platform/catalog/Catalog.h"
#include "platform/catalog/TemplateReader.h"
#include "platform/catalog/TextAsset.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/DeploymentSettings.h"
#include "platform/engine/Files.h"
#include "platform/engine/Lifetime.h"
#include "platform/engine/Log.h"
#include "platform/engine/Player.h"
#include "platform/engine/Shader.h"
#include "platform/web/WebService.h"

namespace Ostrel {

namespace fs = std::filesystem;

// Any name not listed counts as a shader. A new asset type needs a line here, a branch in Build
// and, if it needs explicit cleanup, one in ReleaseAsset.
const TypeInfo& AssetTypeInfo(const std::string& assetType) {
    if (assetType == "text") return TypeOf<TextAsset>();
    if (assetType == "template") return TypeOf<SceneObject>();
    if (assetType == "audio") return TypeOf<AudioClip>();
    return TypeOf<Shader>();
}

CatalogCore::~CatalogCore() {
    // Whoever still awaits an operation will never be resumed: free those coroutines.
    for (const auto& weak : std::exchange(operations, {})) {
        const auto op = weak.lock();
        if (!op) continue;
        // Taken off the operation first, so that nothing Abandon sets off can alter the list being
        // walked.
        auto waiters = std::move(op->waiters);
        op->waiters.clear();
        for (auto& waiter : waiters) waiter.Abandon();
    }
}

// The cache folder holds one subfolder of downloaded files per catalog id, and the updated
// catalogs themselves under "catalogs".
CatalogCore::CatalogCore(Player& player) : player(player) {
    const fs::path data = player.Options().persistentDataPath;
    runtimePath = data / "Content";
    cachePath = data / "ContentCache";
}

// The list holds weak references, so it does not keep an operation alive. Expired ones are dropped
// on each call, which keeps the list from growing with finished work.
CatalogCore::StatePtr CatalogCore::NewOperation(std::string what) {
    auto op = std::make_shared<Detail::ContentOperationState>();
    op->what = std::move(what);
    std::erase_if(operations, [](const auto& weak) { return weak.expired(); });
    operations.push_back(op);
    return op;
}

// An empty error means success. Nothing is visible to the caller yet: waiters are never resumed
// from inside the call that finished the operation.
void CatalogCore::Finish(const StatePtr& op, std::string error, bool autoRelease) {
    const OperationStatus status = error.empty() ? OperationStatus::Succeeded : OperationStatus::Failed;
    ready.push_back({op, status, std::move(error), autoRelease});
}

void CatalogCore::RunReady() {
    // Operations finished during this pass complete in the next frame's pass.
    std::vector<Ready> batch = std::move(ready);
    ready.clear();
    for (Ready& r : batch) {
        // Status and error are set before done and before any waiter resumes, so whoever sees the
        // operation done sees its full result.
        r.op->status = r.status;
        r.op->error = std::move(r.error);
        r.op->done = true;
        if (r.status == OperationStatus::Failed && failureListener) failureListener(r.op->error);
        // The release comes before the waiters resume; r.op keeps the state itself alive until
        // this pass is over.
        if (r.autoRelease) ContentHandle(r.op).Release();
        // A resumed waiter may touch the operation again, so the loop walks a list of its own.
        auto waiters = std::move(r.op->waiters);
        r.op->waiters.clear();
        for (auto& w : waiters) w.SetResult();
    }
}

// Prefers an update stored by an earlier ApplyUpdates over the catalog just read, provided it
// parses and names the same id.
std::shared_ptr<const CatalogData> CatalogCore::WithCachedUpdate(std::shared_ptr<CatalogData> data) const {
    const fs::path cached = cachePath / "catalogs" / (data->id + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(cached, ec)) return data;
    try {
        CatalogData update = CatalogData::Parse(Files::ReadAll(cached), cached.string());
        if (update.id != data->id) throw CatalogFormatError("it names catalog '" + update.id + "'");
        // Parsing gives no source, so the update takes over the original one, from which its local
        // files are read.
        update.source = data->source;
        return std::make_shared<CatalogData>(std::move(update));
    } catch (const std::exception& e) {
        // A damaged update never replaces the catalog that shipped.
        Log::Warning("cached update of catalog '" + data->id + "' ignored: " + e.what());
        return data;
    }
}

// Throws if the bytes are not a valid catalog. One with an id already installed replaces the old
// one in place, which keeps its position in the search order.
std::string CatalogCore::AddCatalogBytes(std::shared_ptr<ContentSource> source, const std::vector<std::uint8_t>& bytes,
                                         const std::string& name) {
    auto data = std::make_shared<CatalogData>(CatalogData::Parse(bytes, name));
    data->source = std::move(source);
    auto installed = WithCachedUpdate(data);
    for (auto& existing : catalogs) {
        if (existing->id == installed->id) {
            existing = installed;
            return installed->id;
        }
    }
    catalogs.push_back(installed);
    return installed->id;
}

// Each result carries its catalog's shared pointer along with the entry, so the entry stays valid
// even if an update swaps the catalog out.
std::vector<CatalogCore::Found> CatalogCore::EntriesOf(const std::string& key) const {
    std::vector<Found> out;
    for (const auto& c : catalogs) {
        const auto it = c->byKey.find(key);
        if (it == c->byKey.end()) continue;
        for (const std::size_t i : it->second) out.push_back({c, &c->entries[i]});
    }
    return out;
}

// The first match in installation order wins. The requested type may be a base of the entry's
// type.
std::optional<CatalogCore::Found> CatalogCore::FindEntry(const std::string& key, const TypeInfo& type) const {
    for (const Found& f : EntriesOf(key)) {
        if (AssetTypeInfo(f.entry->type).IsA(type)) return f;
    }
    return std::nullopt;
}

// Lists the entries of the key and of everything it depends on, directly or not. The seen set
// makes cycles end and lists shared keys once: if A needs B and C, and B needs C, the walk visits
// A, C, B. The order is no build order; it serves only for fetching.
std::vector<CatalogCore::Found> CatalogCore::WithDependencies(const std::string& key) const {
    std::vector<Found> out;
    std::set<std::string> seen{key};
    std::vector<std::string> todo{key};
    while (!todo.empty()) {
        const std::string k = todo.back();
        todo.pop_back();
        const auto entries = EntriesOf(k);
        // One missing dependency fails the whole request before any download starts.
        if (entries.empty()) {
            throw CatalogFormatError(k == key ? "key '" + k + "' is in no catalog"
                                              : "dependency '" + k + "' of key '" + key + "' is in no catalog");
        }
        for (const Found& f : entries) {
            out.push_back(f);
            for (const std::string& d : f.entry->dependencies) {
                if (seen.insert(d).second) todo.push_back(d);
            }
        }
    }
    return out;
}

fs::path CatalogCore::CacheFile(const Found& f) const { return cachePath / f.catalog->id / f.entry->file; }

// Hashes the whole file on each call, so a damaged cache file counts as absent and is fetched
// again. Local entries pass here and are checked in ReadBytes.
bool CatalogCore::CachedValid(const Found& f) const {
    if (!f.entry->remote) return true;
    const fs::path path = CacheFile(f);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    try {
        return Sha256Hex(Files::ReadAll(path)) == f.entry->sha256;
    } catch (const std::exception&) {
        return false;
    }
}

// Replaces each {name} with the resolver's value. With host as "cdn" and n as "2", "{host}/v{n}/a"
// becomes "cdn/v2/a". Inserted values are not searched for placeholders again. An empty value is
// accepted, while no value at all is an error.
std::optional<std::string> CatalogCore::ResolvePlaceholders(const std::string& address, std::string& error) const {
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
        std::optional<std::string> value = resolver ? resolver(name) : std::nullopt;
        if (!value) {
            error = "placeholder '{" + name + "}' in address '" + address + "' has no value";
            return std::nullopt;
        }
        out += *value;
        at = close + 1;
    }
    return out;
}

// The callback is dropped if this object is gone by the time the answer arrives, which is why the
// callers' lambdas may capture this. It relies on the object being owned by a shared_ptr;
// otherwise the weak pointer is empty and no callback runs.
void CatalogCore::Get(const std::string& url, std::size_t maxBodySize, std::function<void(WebOperation&)> then) {
    WebRequest request = WebRequest::Get(url);
    request.maxBodySize = maxBodySize;
    request.silenceLimitSeconds = DeploymentSettings::Current().contentRequestSilenceSeconds;
    auto web = player.Service<WebService>().Client().Send(std::move(request));
    std::weak_ptr<CatalogCore> weak = weak_from_this();
    web->OnCompleted([weak, then = std::move(then)](WebOperation& w) {
        if (weak.lock()) then(w);
    });
}

namespace {
// Answers an empty string on success. A protocol error is told by its status code, any other
// failure by its own text or, lacking that, by the name of the result.
std::string WebFailure(const std::string& url, const WebOperation& w) {
    if (w.Result() == WebResult::Success) return {};
    if (w.Result() == WebResult::ProtocolError)
        return "server error " + std::to_string(w.ResponseCode()) + " for " + url;
    return "download of " + url + " failed: " + (w.Error().empty() ? std::string(ToString(w.Result())) : w.Error());
}
}  // namespace

// Checks transfer, size and hash in that order and writes only bytes that pass all three. Failures
// come back as text, not as exceptions, so that Fetch can pass them to everyone waiting.
std::string CatalogCore::StoreDownload(const Found& f, WebOperation& w) const {
    const std::string url = w.Request().url;
    if (std::string failure = WebFailure(url, w); !failure.empty()) return failure;
    const auto& data = w.Data();
    // A negative size means the catalog states none.
    if (f.entry->size >= 0 && static_cast<std::int64_t>(data.size()) != f.entry->size) {
        return "download of " + url + " cut short or wrong size: " + std::to_string(data.size()) + " of " +
               std::to_string(f.entry->size) + " bytes";
    }
    const std::string hash = Sha256Hex(data);
    if (hash != f.entry->sha256)
        return "hash mismatch for " + url + " (expected " + f.entry->sha256 + ", got " + hash + ")";
    try {
        const fs::path path = CacheFile(f);
        // The entry's file may lie in subfolders of its catalog's cache folder.
        fs::create_directories(path.parent_path());
        Files::WriteAtomically(path, data);
    } catch (const std::exception& e) {
        return "cannot store " + url + " in the cache: " + e.what();
    }
    return {};
}

// Makes sure one entry's file is at hand, then calls done with an empty error or the reason. done
// may run before Fetch returns: for local and cached files, or when the address cannot be
// resolved.
void CatalogCore::Fetch(const Found& f, Done done) {
    if (!f.entry->remote || CachedValid(f)) {
        done({});
        return;
    }
    // Requests are joined by cache path, so two callers wanting the same file cause one download
    // and both get its result.
    const std::string slot = CacheFile(f).string();
    auto& waiting = downloads[slot];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;  // joins the download in flight
    const auto finish = [this, slot](const std::string& error) {
        // The list is moved out and the slot erased before any callback runs, so a callback asking
        // for the same file starts a new download rather than joining a finished one.
        auto list = std::move(downloads[slot]);
        downloads.erase(slot);
        for (auto& d : list) d(error);
    };
    std::string error;
    const auto base = ResolvePlaceholders(f.catalog->remoteBase, error);
    if (!base) {
        // Even this early failure goes through finish: a slot left behind would make later
        // requests wait for a download that never started.
        finish("key '" + f.entry->key + "': " + error);
        return;
    }
    // A declared size doubles as the download limit; without one, a general cap applies.
    const std::size_t limit = f.entry->size >= 0 ? static_cast<std::size_t>(f.entry->size) : MaxUndeclaredDownloadBytes;
    Get(*base + "/" + f.entry->file, limit, [this, f, finish](WebOperation& w) {
        const std::string failure = StoreDownload(f, w);
        finish(failure.empty() ? std::string{} : "key '" + f.entry->key + "': " + failure);
    });
}

// Calls done once every fetch has reported, with the first error or none. A failure does not stop
// the other fetches.
void CatalogCore::FetchAll(const std::vector<Found>& list, Done done) {
    if (list.empty()) {
        done({});
        return;
    }
    struct Join {
        std::size_t remaining;
        std::string error;
        Done done;
    };
    // The full count is set before the first Fetch, since a fetch may finish at once. With two
    // cached files and one remote, it goes 3, 2, 1 during the loop and reaches 0 when the download
    // ends.
    auto join = std::make_shared<Join>(Join{list.size(), {}, std::move(done)});
    for (const Found& f : list) {
        Fetch(f, [join](const std::string& error) {
            if (!error.empty() && join->error.empty()) join->error = error;
            if (--join->remaining == 0) join->done(join->error);
        });
    }
}

// Checks size and hash again even for cached files, as a file may have changed on disk since it
// was stored. A negative size or an empty hash in the catalog skips that check.
std::vector<std::uint8_t> CatalogCore::ReadBytes(const Found& f) const {
    std::vector<std::uint8_t> bytes;
    if (f.entry->remote) {
        try {
            bytes = Files::ReadAll(CacheFile(f));
        } catch (const std::exception&) {
            throw ContentSourceError("file '" + f.entry->file + "' is not in the cache");
        }
    } else {
        bytes = f.catalog->source->Read(f.entry->file);
    }
    if (f.entry->size >= 0 && static_cast<std::int64_t>(bytes.size()) != f.entry->size) {
        throw ContentSourceError("file '" + f.entry->file + "' has " + std::to_string(bytes.size()) +
                                 " bytes, the catalog says " + std::to_string(f.entry->size));
    }
    if (!f.entry->sha256.empty() && Sha256Hex(bytes) != f.entry->sha256) {
        throw ContentSourceError("file '" + f.entry->file + "' does not match its hash");
    }
    return bytes;
}

// Gives an asset without waiting, for references met while a template is being read. Each success
// adds the id to held, and the owner of that list must release each one once.
Ref<Object> CatalogCore::AcquireNow(const std::string& key, const TypeInfo& type, std::vector<AssetId>& held) {
    const auto found = FindEntry(key, type);
    if (!found) throw ContentSourceError("no asset '" + key + "' of type " + type.fullName);
    const AssetId id{key, found->entry->type};
    if (auto it = loaded.find(id); it != loaded.end()) {
        ++it->second.holders;
        held.push_back(id);
        return it->second.asset;
    }
    // An asset still being built is not in loaded yet. Without this check, template A holding B
    // holding A would recurse without end; here the second A throws.
    if (building.contains(id)) throw ContentSourceError("asset '" + key + "' refers to itself");
    // There is no way to wait for a download here, so nested remote files must have been fetched
    // through the dependency list.
    if (found->entry->remote && !CachedValid(*found)) {
        throw ContentSourceError("asset '" + key + "' is not downloaded (list it as a dependency)");
    }
    Ref<Object> asset = Build(*found);
    held.push_back(id);
    return asset;
}

// Builds the asset and enters it with one holder, which belongs to the caller. The caller must
// have checked that it is not loaded already.
Ref<Object> CatalogCore::Build(const Found& f) {
    const CatalogEntry& e = *f.entry;
    const AssetId id{e.key, e.type};
    std::vector<std::uint8_t> bytes = ReadBytes(f);
    Loaded entry;
    // Marked only after ReadBytes, so a failed read leaves no mark behind that would block later
    // attempts.
    building.insert(id);
    try {
        if (e.type == "text") {
            entry.asset = TextAsset::Create(e.key, std::move(bytes));
        } else if (e.type == "audio") {
            entry.asset = AudioClip::FromWav(bytes, e.key);
        } else if (e.type == "shader") {
            std::string name(bytes.begin(), bytes.end());
            std::vector<std::string> properties;
            // The file holds either a bare name or a JSON object with a name and optional
            // properties. "Glow" followed by a line break and {"name": "Glow"} both name the
            // shader Glow.
            if (!name.empty() && name.front() == '{') {
                const auto doc = nlohmann::json::parse(name);
                name = doc.at("name").get<std::string>();
                if (doc.contains("properties")) properties = doc["properties"].get<std::vector<std::string>>();
            }
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
            if (name.empty()) throw ContentSourceError("shader file '" + e.file + "' names no shader");
            // A shader already known by that name is shared. It does not get the registeredShader
            // mark, so releasing this asset will not unregister it.
            if (Ref<Shader> existing = Shader::Find(name)) {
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
                // Nested assets are collected in this entry's own list, which ties their lifetime
                // to the template.
                return AcquireNow(key, type, entry.held);
            });
        }
    } catch (...) {
        building.erase(id);
        // Nested assets acquired before the failure each gained a holder, and with no entry in
        // loaded nobody else would give it back.
        for (const AssetId& h : entry.held) ReleaseAsset(h);
        throw;
    }
    building.erase(id);
    ++builds;
    entry.holders = 1;
    // Copied before the entry is moved into the map.
    Ref<Object> asset = entry.asset;
    loaded.emplace(id, std::move(entry));
    return asset;
}

// Reports failures through got rather than by throwing. If the asset is loaded already, or all
// files are at hand, got runs before this call returns. If the object is destroyed while files
// download, got is not called.
void CatalogCore::Acquire(const std::string& key, const TypeInfo& type, Got got) {
    const auto found = FindEntry(key, type);
    if (!found) {
        // Tells an unknown key apart from a key that exists only with other types.
        std::string cause =
            EntriesOf(key).empty() ? "it is in no catalog" : "it holds no asset of type " + type.fullName;
        got({}, "key '" + key + "': " + cause);
        return;
    }
    const AssetId id{key, found->entry->type};
    if (auto it = loaded.find(id); it != loaded.end()) {
        ++it->second.holders;
        got(it->second.asset, {});
        return;
    }
    std::vector<Found> list;
    try {
        list = WithDependencies(key);
    } catch (const std::exception& e) {
        got({}, e.what());
        return;
    }
    std::weak_ptr<CatalogCore> weak = weak_from_this();
    // The copy keeps the old catalog alive, so the entry chosen now is the one built even if an
    // update is applied during the download.
    const Found entry = *found;
    FetchAll(list, [weak, entry, id, got = std::move(got)](const std::string& error) {
        auto core = weak.lock();
        if (!core) return;
        if (!error.empty()) {
            // Fetch already starts its errors with the key of the failing file. The own key is put
            // in front only when a dependency failed, as in "key 'menu': key 'font': ...".
            const std::string own = "key '" + id.first + "'";
            got({}, error.rfind(own, 0) == 0 ? error : own + ": " + error);
            return;
        }
        // Looked up again because another request for the same asset may have built it while the
        // files were loading; a second Build would leave a duplicate that loaded does not track.
        if (auto it = core->loaded.find(id); it != core->loaded.end()) {
            ++it->second.holders;
            got(it->second.asset, {});
            return;
        }
        try {
            got(core->Build(entry), {});
        } catch (const std::exception& e) {
            got({}, "key '" + id.first + "': " + e.what());
        }
    });
}

// Takes away one holder and frees the asset with the last one. An id that is not loaded is
// ignored.
void CatalogCore::ReleaseAsset(const AssetId& id) {
    const auto it = loaded.find(id);
    if (it == loaded.end()) return;
    if (--it->second.holders > 0) return;
    // Moved out and erased before any cleanup, because the calls for nested assets below erase
    // from the same map.
    Loaded gone = std::move(it->second);
    loaded.erase(it);
    if (id.second == "template") {
        // A template is a scene object and is destroyed explicitly; the other kinds just lose this
        // reference.
        if (gone.asset) DestroyImmediate(gone.asset);
    } else if (gone.registeredShader) {
        // The name may have been registered anew for another shader meanwhile, so it is removed
        // only if it still leads to this one.
        if (Shader::Find(gone.asset->Name()) == gone.asset) Shader::Unregister(gone.asset->Name());
    }
    // Nested assets go last, after the template that uses them has been destroyed.
    for (const AssetId& h : gone.held) ReleaseAsset(h);
}

namespace {
// Published hashes often end in a line break, which would make the comparison fail. Text of
// whitespace alone becomes empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}
}  // namespace

// Only reports: the ids of catalogs with a newer published hash go into op->catalogIds, and no
// catalog changes. Those without an update address are passed over. One failed check fails the
// operation, and then no ids are listed.
void CatalogCore::CheckUpdates(const StatePtr& op, bool autoRelease) {
    std::vector<std::shared_ptr<const CatalogData>> updatable;
    for (const auto& c : catalogs) {
        if (!c->updateHash.empty()) updatable.push_back(c);
    }
    if (updatable.empty()) {
        Finish(op, {}, autoRelease);
        return;
    }
    struct Join {
        std::size_t remaining;
        std::string error;
        // One slot per catalog, so answers may arrive in any order while the ids are still
        // reported in catalog order.
        std::vector<std::string> hashes;
    };
    auto join = std::make_shared<Join>(Join{updatable.size(), {}, std::vector<std::string>(updatable.size())});
    const auto step = [this, op, autoRelease, join, updatable](std::size_t i, std::string error, std::string hash) {
        // Only the first error is kept, but each answer is still counted, so the operation
        // finishes after the last one.
        if (!error.empty() && join->error.empty())
            join->error = "catalog '" + updatable[i]->id + "': update check failed: " + error;
        join->hashes[i] = std::move(hash);
        if (--join->remaining > 0) return;
        if (join->error.empty()) {
            for (std::size_t k = 0; k < updatable.size(); ++k) {
                if (join->hashes[k] != updatable[k]->hash) op->catalogIds.push_back(updatable[k]->id);
            }
        }
        Finish(op, join->error, autoRelease);
    };
    for (std::size_t i = 0; i < updatable.size(); ++i) {
        std::string error;
        const auto url = ResolvePlaceholders(updatable[i]->updateHash, error);
        if (!url) {
            // Counts as this catalog's answer; skipping it would leave the count above zero and
            // the operation unfinished.
            step(i, error, {});
            continue;
        }
        Get(*url, MaxCatalogHashBytes, [step, i, u = *url](WebOperation& w) {
            std::string failure = WebFailure(u, w);
            step(i, failure, failure.empty() ? Trimmed(w.Text()) : std::string{});
        });
    }
}

// An empty list means all catalogs with a hash address. For each target the published hash is
// fetched first, then the catalog, without comparing to the installed hash, so an unchanged
// catalog is downloaded again. The installed catalogs are swapped only if every target succeeded.
void CatalogCore::ApplyUpdates(const StatePtr& op, std::vector<std::string> ids, bool autoRelease) {
    std::vector<std::shared_ptr<const CatalogData>> targets;
    if (ids.empty()) {
        for (const auto& c : catalogs) {
            if (!c->updateHash.empty()) targets.push_back(c);
        }
    }
    for (const std::string& id : ids) {
        std::shared_ptr<const CatalogData> match;
        for (const auto& c : catalogs) {
            if (c->id == id) match = c;
        }
        // One unusable id ends the operation here, before any request is sent.
        if (!match || match->updateCatalog.empty()) {
            Finish(op, "catalog '" + id + "': " + (match ? "it has no update address" : "no such catalog"),
                   autoRelease);
            return;
        }
        targets.push_back(match);
    }
    if (targets.empty()) {
        Finish(op, {}, autoRelease);
        return;
    }
    struct Join {
        std::size_t remaining;
        std::string error;
        std::vector<std::pair<std::shared_ptr<CatalogData>, std::vector<std::uint8_t>>> fresh;
    };
    auto join = std::make_shared<Join>(Join{targets.size(), {}, {}});
    const auto done = [this, op, autoRelease, join](std::string error, std::shared_ptr<CatalogData> data,
                                                    std::vector<std::uint8_t> bytes) {
        if (!error.empty() && join->error.empty()) join->error = std::move(error);
        // data is null when the target failed, so fresh holds only verified catalogs.
        if (data) join->fresh.emplace_back(std::move(data), std::move(bytes));
        if (--join->remaining > 0) return;
        if (join->error.empty()) {
            // Every new catalog is whole and verified: only now does anything change.
            try {
                for (auto& [data, bytes] : join->fresh) {
                    fs::create_directories(cachePath / "catalogs");
                    Files::WriteAtomically(cachePath / "catalogs" / (data->id + ".json"), bytes);
                }
            } catch (const std::exception& e) {
                join->error = std::string("cannot store the updated catalogs: ") + e.what();
            }
        }
        // Files are written before memory changes, so a write error leaves the installed catalogs
        // as they were. Assets already loaded are not touched; only later lookups see the new
        // entries.
        if (join->error.empty()) {
            for (auto& [data, bytes] : join->fresh) {
                for (auto& c : catalogs) {
                    if (c->id == data->id) c = data;
                }
            }
        }
        Finish(op, join->error, autoRelease);
    };
    for (const auto& target : targets) {
        std::string error;
        const auto hashUrl = ResolvePlaceholders(target->updateHash, error);
        // The second address is resolved only if the first one was, so error names the placeholder
        // that actually failed.
        const auto catalogUrl = hashUrl ? ResolvePlaceholders(target->updateCatalog, error) : std::nullopt;
        if (!catalogUrl) {
            done("catalog '" + target->id + "': " + error, nullptr, {});
            continue;
        }
        Get(*hashUrl, MaxCatalogHashBytes,
            [this, done, target, hashUrl = *hashUrl, catalogUrl = *catalogUrl](WebOperation& hw) {
                if (std::string failure = WebFailure(hashUrl, hw); !failure.empty()) {
                    done("catalog '" + target->id + "': " + failure, nullptr, {});
                    return;
                }
                const std::string expected = Trimmed(hw.Text());
                Get(catalogUrl, MaxCatalogBytes, [done, target, expected, catalogUrl](WebOperation& cw) {
                    const std::string where = "catalog '" + target->id + "': ";
                    if (std::string failure = WebFailure(catalogUrl, cw); !failure.empty()) {
                        done(where + failure, nullptr, {});
                        return;
                    }
                    const auto& bytes = cw.Data();
                    // The bytes must match the hash fetched just before, so a catalog republished
                    // between the two requests is refused rather than installed.
                    if (Sha256Hex(bytes) != expected) {
                        done(where + "the downloaded catalog does not match its published hash", nullptr, {});
                        return;
                    }
                    try {
                        auto data = std::make_shared<CatalogData>(CatalogData::Parse(bytes, catalogUrl));
                        // The id names the stored file and selects the catalog to replace, so a
                        // different one would overwrite another catalog's update.
                        if (data->id != target->id) throw CatalogFormatError("it names catalog '" + data->id + "'");
                        // Local files of the new catalog are still read from where the old one
                        // came from.
                        data->source = target->source;
                        done({}, std::move(data), bytes);
                    } catch (const std::exception& e) {
                        done(where + e.what(), nullptr, {});
                    }
                });
            });
    }
}

}  // namespace Ostrel
