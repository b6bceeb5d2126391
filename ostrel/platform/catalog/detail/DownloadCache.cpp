/*
 * Brings remote files into a folder on disk and hands out their bytes once size and hash agree
 * with the catalog. Fetch checks the cached copy, joins a download already running for the same
 * file or starts one; StoreDownload then verifies the body before writing it, and ReadBytes
 * verifies again when loading. Updated catalogs are kept in the same folder, and WithCachedUpdate
 * prefers them to the catalog passed in. Download results travel as strings, where empty means
 * success, while ReadBytes and StoreCatalog throw.
 */
#include "ostrel/platform/catalog/detail/DownloadCache.h"

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/CatalogSettings.h"
#include "ostrel/platform/catalog/detail/CatalogCore.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/web/WebAddress.h"
#include "ostrel/platform/web/WebService.h"

namespace Ostrel {

namespace fs = std::filesystem;

std::string WebFailure(const std::string& url, const WebOperation& w) {
    if (w.Result() == WebResult::Success) return {};
    if (w.Result() == WebResult::ProtocolError)
        return "server error " + std::to_string(w.ResponseCode()) + " for " + url;
    // Falls back to the name of the result when the operation carries no error text.
    return "download of " + url + " failed: " + (w.Error().empty() ? std::string(ToString(w.Result())) : w.Error());
}

DownloadCache::DownloadCache(CatalogCore& core, fs::path folder) : core_(core), folder_(std::move(folder)) {}

// The catalog id is part of the path, so two catalogs can use the same file name without sharing a
// cached copy.
fs::path DownloadCache::CacheFile(const Found& f) const { return folder_ / f.catalog->id / f.entry->file; }

fs::path DownloadCache::CatalogFile(const std::string& id) const { return folder_ / "catalogs" / (id + ".json"); }

// Reads and hashes the whole file on each call for a remote entry, so the cost grows with its
// size. A file that cannot be read counts as not cached, which makes Fetch download it again.
bool DownloadCache::CachedValid(const Found& f) const {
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

std::shared_ptr<const CatalogData> DownloadCache::WithCachedUpdate(std::shared_ptr<const CatalogData> catalog) const {
    const fs::path cached = CatalogFile(catalog->id);
    std::error_code ec;
    if (!fs::is_regular_file(cached, ec)) return catalog;
    try {
        CatalogData update = CatalogData::Parse(Files::ReadAll(cached), cached.string());
        // Thrown only to reach the catch below, so a wrong id is treated like an unreadable file:
        // a warning, and the given catalog stays in use.
        if (update.id != catalog->id) throw CatalogFormatError("it names catalog '" + update.id + "'");
        update.source = catalog->source;
        return std::make_shared<CatalogData>(std::move(update));
    } catch (const std::exception& e) {
        // A damaged update never replaces the catalog that shipped.
        Log::Warning("cached update of catalog '" + catalog->id + "' ignored: " + e.what());
        return catalog;
    }
}

// Throws on failure, and CatalogUpdates::Apply relies on that to undo the rest of its batch.
void DownloadCache::StoreCatalog(const std::string& id, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = CatalogFile(id);
    fs::create_directories(path.parent_path());
    try {
        Files::WriteAtomically(path, bytes);
    } catch (const Files::FolderFlushError&) {
        // In place, but refused: a later run must not start from it.
        RemoveCatalog(id);
        throw;
    }
}

void DownloadCache::RemoveCatalog(const std::string& id) const {
    // Failure to remove is ignored: this runs while another error is being handled, and a throw
    // here would hide it.
    std::error_code ignored;
    fs::remove(CatalogFile(id), ignored);
}

void DownloadCache::Get(const std::string& url, std::size_t maxBodySize, std::function<void(WebOperation&)> then) {
    WebRequest request = WebRequest::Get(url);
    request.maxBodySize = maxBodySize;
    request.silenceLimitSeconds = CatalogSettings::contentRequestSilenceSeconds.Value();
    auto web = core_.GetPlayer().Service<WebService>().Client().Send(std::move(request));
    // Weak, so a running request does not keep the core alive. It needs a core owned by a
    // shared_ptr; otherwise the reference is empty and then is never called.
    std::weak_ptr<CatalogCore> alive = core_.weak_from_this();
    web->OnCompleted([alive, then = std::move(then)](WebOperation& w) {
        if (alive.lock()) then(w);
    });
}

std::string DownloadCache::StoreDownload(const Found& f, WebOperation& w) const {
    const std::string url = w.Request().url;
    if (std::string failure = WebFailure(url, w); !failure.empty()) return failure;
    const auto& data = w.Data();
    // A negative size means the catalog declares none, and only the hash decides. The size comes
    // first because it gives a clearer message for a body cut short.
    if (f.entry->size >= 0 && static_cast<std::int64_t>(data.size()) != f.entry->size) {
        return "download of " + url + " cut short or wrong size: " + std::to_string(data.size()) + " of " +
               std::to_string(f.entry->size) + " bytes";
    }
    const std::string hash = Sha256Hex(data);
    if (hash != f.entry->sha256)
        return "hash mismatch for " + url + " (expected " + f.entry->sha256 + ", got " + hash + ")";
    const fs::path path = CacheFile(f);
    try {
        fs::create_directories(path.parent_path());
        Files::WriteAtomically(path, data);
    } catch (const std::exception& e) {
        // A write that failed after its rename (the folder flush) left the file in place: a
        // later run must not serve what this one refused.
        std::error_code ignored;
        fs::remove(path, ignored);
        return "cannot store " + url + " in the cache: " + e.what();
    }
    return {};
}

// May call done before it returns, when the file needs no download or its address cannot be built;
// callers must be ready for that.
void DownloadCache::Fetch(const Found& f, Done done) {
    if (!f.entry->remote || CachedValid(f)) {
        done({});
        return;
    }
    const std::string slot = CacheFile(f).string();
    auto& waiting = downloads_[slot];
    waiting.push_back(std::move(done));
    // With three calls for one file, the first sees size 1 and goes on; the second and third only
    // leave their callback in the list.
    if (waiting.size() > 1) return;  // joins the download in flight
    const auto finish = [this, slot](const std::string& error) {
        // The list is taken out and the slot erased before any callback runs, so a callback that
        // fetches the same file again starts a new download instead of changing the list being
        // walked.
        auto list = std::move(downloads_[slot]);
        downloads_.erase(slot);
        for (auto& d : list) d(error);
    };
    std::string error;
    const auto base = core_.Lookup().ResolvePlaceholders(f.catalog->remoteBase, error);
    const auto address = base ? WebAddress::FileUnder(*base, f.entry->file, error) : std::nullopt;
    if (!address) {
        finish("key '" + f.entry->key + "': " + error);
        return;
    }
    // A declared size is also the limit for the body: an entry of 500 bytes accepts no more than
    // 500.
    const std::size_t limit = f.entry->size >= 0 ? static_cast<std::size_t>(f.entry->size) : MaxUndeclaredDownloadBytes;
    // Captures f by value; its shared pointer keeps the catalog, and so the entry, alive until the
    // download ends, even if an update replaces the catalog meanwhile.
    Get(*address, limit, [this, f, finish](WebOperation& w) {
        const std::string failure = StoreDownload(f, w);
        finish(failure.empty() ? std::string{} : "key '" + f.entry->key + "': " + failure);
    });
}

void DownloadCache::FetchAll(const std::vector<Found>& list, Done done) {
    if (list.empty()) {
        done({});
        return;
    }
    struct Join {
        std::size_t remaining;
        std::string error;
        Done done;
    };
    // Set to the full count before the first Fetch, since cached files answer at once and would
    // otherwise bring it to zero early.
    auto join = std::make_shared<Join>(Join{list.size(), {}, std::move(done)});
    for (const Found& f : list) {
        Fetch(f, [join](const std::string& error) {
            if (!error.empty() && join->error.empty()) join->error = error;
            // Waits for the whole list even after an error: if the second of three fails, done
            // still runs only after the third, with the second's message.
            if (--join->remaining == 0) join->done(join->error);
        });
    }
}

std::vector<std::uint8_t> DownloadCache::ReadBytes(const Found& f) const {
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
    // Applies to local and cached files alike, so a file changed on disk since it was fetched is
    // caught here. A negative size or an empty hash skips its own check only.
    if (f.entry->size >= 0 && static_cast<std::int64_t>(bytes.size()) != f.entry->size) {
        throw ContentSourceError("file '" + f.entry->file + "' has " + std::to_string(bytes.size()) +
                                 " bytes, the catalog says " + std::to_string(f.entry->size));
    }
    if (!f.entry->sha256.empty() && Sha256Hex(bytes) != f.entry->sha256) {
        throw ContentSourceError("file '" + f.entry->file + "' does not match its hash");
    }
    return bytes;
}

}  // namespace Ostrel
