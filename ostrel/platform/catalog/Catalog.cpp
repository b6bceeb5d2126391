/*
 * Every request here makes an operation in the shared core, starts or does its work, and returns a
 * handle on that operation. Initialising, adding a catalog and summing a download size do the work
 * inside the call and finish the operation themselves. Loads, downloads and catalog updates pass
 * the operation on, and it is finished from a callback, a coroutine or the update code. Exceptions
 * caught on the way become the error text given to Finish, where an empty text means success.
 */
#include "ostrel/platform/catalog/Catalog.h"

#include "ostrel/platform/catalog/detail/CatalogCore.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Player.h"

#include <algorithm>
#include <limits>

namespace Ostrel {

namespace fs = std::filesystem;

Catalog::Catalog(Player& player) : core_(std::make_shared<CatalogCore>(player)) {
    // The hook holds the core weakly: it neither keeps the core alive after the catalog is gone
    // nor touches a dead one.
    std::weak_ptr<CatalogCore> weak = core_;
    player.AddPhaseHook(FramePhase::ContentOperations, [weak] {
        if (auto c = weak.lock()) c->RunReady();
    });
}

Catalog::~Catalog() = default;

Catalog& Catalog::Current() { return Player::Current().Service<Catalog>(); }

const fs::path& Catalog::RuntimePath() const { return core_->RuntimePath(); }
void Catalog::SetRuntimePath(fs::path path) { core_->SetRuntimePath(std::move(path)); }
const fs::path& Catalog::CachePath() const { return core_->Cache().Folder(); }
void Catalog::SetCachePath(fs::path path) { core_->Cache().SetFolder(std::move(path)); }

void Catalog::SetPlaceholderResolver(std::function<std::optional<std::string>(std::string_view)> resolver) {
    core_->Lookup().SetResolver(std::move(resolver));
}

void Catalog::SetFailureListener(std::function<void(const std::string& error)> listener) {
    core_->SetFailureListener(std::move(listener));
}

ContentHandle Catalog::InitializeAsync(bool autoReleaseHandle) {
    auto op = core_->NewOperation("initialisation");
    std::string error;
    // A repeated call skips the reading and succeeds. After a failure the core stays
    // uninitialised, so the next call tries the file again.
    if (!core_->Initialised()) {
        const fs::path path = core_->RuntimePath() / "catalog.json";
        std::error_code ec;
        if (fs::exists(path, ec)) {
            try {
                core_->AddCatalogBytes(std::make_shared<LocalFolderSource>(core_->RuntimePath()), Files::ReadAll(path),
                                       path.string());
            } catch (const std::exception& e) {
                error = std::string("initialisation failed: ") + e.what();
            }
        }
        // This is reached with no catalog.json too. A file that appears afterwards is not picked
        // up by calling this again; LoadContentCatalog can add it.
        if (error.empty()) core_->SetInitialised();
    }
    core_->Finish(op, error, autoReleaseHandle);
    return ContentHandle(op);
}

ContentHandle Catalog::CheckForCatalogUpdates(bool autoReleaseHandle) {
    auto op = core_->NewOperation("catalog update check");
    // The operation is handed over together with the auto-release flag, and nothing here finishes
    // it. The same holds for Apply below.
    core_->Updates().Check(op, autoReleaseHandle);
    return ContentHandle(op);
}

ContentHandle Catalog::UpdateCatalogs(std::vector<std::string> catalogIds, bool autoReleaseHandle) {
    auto op = core_->NewOperation("catalog update");
    core_->Updates().Apply(op, std::move(catalogIds), autoReleaseHandle);
    return ContentHandle(op);
}

ContentHandle Catalog::LoadContentCatalog(const fs::path& path, std::string providerSuffix) {
    (void)providerSuffix;  // one provider per asset type here: nothing to tell apart
    auto op = core_->NewOperation("catalog '" + path.string() + "'");
    std::string error;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "catalog '" + path.string() + "': the file is missing";
    } else {
        try {
            // The source is the file's own folder, so the entries' relative file names resolve
            // beside the catalog. When this throws, catalogId stays empty and only the error is
            // set.
            op->catalogId = core_->AddCatalogBytes(std::make_shared<LocalFolderSource>(path.parent_path()),
                                                   Files::ReadAll(path), path.string());
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    core_->Finish(op, error);
    return ContentHandle(op);
}

ContentHandle Catalog::AddCatalog(std::shared_ptr<ContentSource> source, std::string catalogFile) {
    auto op = core_->NewOperation("catalog '" + catalogFile + "'");
    std::string error;
    try {
        // The read sits inside the try as well, so a source that cannot deliver the file fails the
        // handle instead of throwing at the caller.
        const auto bytes = source->Read(catalogFile);
        op->catalogId = core_->AddCatalogBytes(source, bytes, source->Describe() + "/" + catalogFile);
    } catch (const std::exception& e) {
        error = "catalog '" + catalogFile + "' in " + source->Describe() + ": " + e.what();
    }
    core_->Finish(op, error);
    return ContentHandle(op);
}

ContentHandle Catalog::LoadAsset(std::string_view keyView, const TypeInfo& type) {
    const std::string key(keyView);
    auto op = core_->NewOperation("the load of '" + key + "' as " + type.fullName);
    // The callback owns the operation but only watches the core. The operation thus survives a
    // caller that drops its handle during the load, while a pending load does not keep the core
    // alive.
    std::weak_ptr<CatalogCore> weak = core_;
    core_->Assets().Acquire(
        key, type, [weak, op, key](const Ref<Object>& asset, const std::string& assetType, const std::string& error) {
            auto c = weak.lock();
            if (!c) return;
            if (!error.empty()) {
                c->Finish(op, error);
                return;
            }
            // The asset and its release action are stored before Finish, so whoever is woken by
            // the completion finds both in place.
            op->assets = {asset};
            // The holder is given back under the key and the type the callback reported, which
            // need not be the type asked for. The action captures no op, since an operation owning
            // itself through onRelease would never be freed.
            op->onRelease = [weak, key, assetType] {
                if (auto c = weak.lock()) c->Assets().Release({key, assetType});
            };
            if (op->released) ContentHandle(op).Release();  // released while loading: give it back at once
            c->Finish(op, {});
        });
    return ContentHandle(op);
}

ContentHandle Catalog::LoadAssets(std::string_view labelView, const TypeInfo& type) {
    const std::string label(labelView);
    auto op = core_->NewOperation("the load of label '" + label + "'");
    op->isList = true;
    const std::vector<std::string> keys = core_->Lookup().KeysWithLabel(label, type);
    if (keys.empty()) {
        // A label that matches nothing is a failure, not an empty list.
        core_->Finish(op, "label '" + label + "': no asset of type " + type.fullName + " carries it");
        return ContentHandle(op);
    }
    struct Join {
        std::size_t remaining;
        std::string error;
        std::vector<ContentHandle> parts;
    };
    auto join = std::make_shared<Join>(Join{keys.size(), {}, {}});
    // Each key is loaded through an ordinary handle of its own, so the label counts as one holder
    // of each asset and the parts can be released one by one.
    for (const std::string& key : keys) join->parts.push_back(LoadAsset(key, type));
    std::weak_ptr<CatalogCore> weak = core_;
    // The parts complete in the async phase; the label completes one phase after the last.
    auto watch = [](std::shared_ptr<Join> j, std::shared_ptr<Detail::ContentOperationState> o,
                    std::weak_ptr<CatalogCore> w) -> Task<> {
        // Waiting in turn is enough: a part that is already done returns at once, so the loop ends
        // when the slowest part has, whatever the order they complete in. Success is read from the
        // status afterwards.
        for (const ContentHandle& part : j->parts) co_await part.Completion();
        auto c = w.lock();
        if (!c) co_return;
        for (const ContentHandle& part : j->parts) {
            // The first failure in key order is reported, which need not be the first in time.
            if (part.Status() != OperationStatus::Succeeded && j->error.empty())
                j->error = o->what + " failed: " + part.Error();
        }
        if (!j->error.empty()) {
            // The label succeeds whole or not at all. With one part of three failed, the two
            // loaded assets are given back here, so a failed label holds nothing.
            for (ContentHandle& part : j->parts) part.Release();
            c->Finish(o, j->error);
            co_return;
        }
        // Going through the parts in order keeps the assets in the order of the keys, not of their
        // completion.
        for (const ContentHandle& part : j->parts) o->assets.push_back(part.Asset());
        // The action shares ownership of the join, which keeps the part handles available until
        // the label is released.
        o->onRelease = [j] {
            for (ContentHandle& part : j->parts) part.Release();
        };
        if (o->released) ContentHandle(o).Release();
        c->Finish(o, {});
    };
    // The coroutine outlives this call, so it takes its state as parameters, which are copied into
    // its frame. Captures would stay behind in the lambda object and dangle after the return.
    watch(join, op, weak).Forget();
    return ContentHandle(op);
}

ContentHandle Catalog::GetDownloadSize(std::string_view keyView) {
    const std::string key(keyView);
    auto op = core_->NewOperation("the download size of '" + key + "'");
    std::string error;
    try {
        std::int64_t total = 0;
        for (const auto& f : core_->Lookup().WithDependencies(key)) {
            // Local entries and files with a valid cached copy need no download and add nothing.
            if (!f.entry->remote || core_->Cache().CachedValid(f)) continue;
            // Declared sizes come from the catalog: their sum stops at the largest answer.
            const std::int64_t size = std::max<std::int64_t>(f.entry->size, 0);
            // The test subtracts because the sum itself could overflow, which is undefined for
            // signed numbers. With total 10 below the maximum, a size of 20 gives the maximum and
            // a size of 10 still adds exactly. An entry without a size (-1) counts as 0.
            total = size > std::numeric_limits<std::int64_t>::max() - total ? std::numeric_limits<std::int64_t>::max()
                                                                            : total + size;
        }
        op->downloadSize = total;
    } catch (const std::exception& e) {
        error = e.what();
    }
    core_->Finish(op, error);
    return ContentHandle(op);
}

ContentHandle Catalog::DownloadDependencies(std::string_view keyView, bool autoReleaseHandle) {
    const std::string key(keyView);
    auto op = core_->NewOperation("the download of '" + key + "'");
    std::vector<CatalogLookup::Found> list;
    try {
        // Only the lookup can fail at this point, and it finishes the operation at once. Errors of
        // the transfers arrive through the callback below.
        list = core_->Lookup().WithDependencies(key);
    } catch (const std::exception& e) {
        core_->Finish(op, e.what(), autoReleaseHandle);
        return ContentHandle(op);
    }
    std::weak_ptr<CatalogCore> weak = core_;
    core_->Cache().FetchAll(list, [weak, op, autoReleaseHandle](const std::string& error) {
        if (auto c = weak.lock()) c->Finish(op, error, autoReleaseHandle);
    });
    return ContentHandle(op);
}

std::vector<std::string> Catalog::Keys() const { return core_->Lookup().Keys(); }

std::size_t Catalog::LoadedAssetCount() const { return core_->Assets().LoadedCount(); }
std::uint64_t Catalog::AssetBuilds() const { return core_->Assets().Builds(); }

}  // namespace Ostrel
