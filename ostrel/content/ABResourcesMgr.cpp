/*
 * Keeps loaded content alive by holding its handles in loadedHandles, where single assets and
 * label lists share one key space. Asynchronous loads fill that cache, and requests that meet a
 * matching load in progress wait for it through the pending maps. The instantiating calls only
 * look in the cache, so a preload has to finish before them. The download path is separate: the
 * catalog check empties the key list, SetAllContentKeys then fills it, and UpdateContent measures
 * and fetches what is on it.
 */
#include "ostrel/content/ABResourcesMgr.h"

#include <cmath>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"

using Ostrel::Catalog;
using Ostrel::ContentHandle;
using Ostrel::Object;
using Ostrel::OperationStatus;
using Ostrel::Ref;
using Ostrel::SceneObject;
using Ostrel::Task;

ABResourcesMgr::ABResourcesMgr() = default;

// Initialisation, check and update run strictly one after another. A failed check or update is
// only logged and the answer is still true, so a caller cannot learn from the result whether the
// catalogs changed.
Task<bool> ABResourcesMgr::CheckCatalogToGetUpdateContent(std::vector<std::string> keys) {
    (void)keys;
    ContentHandle init = Catalog::Current().InitializeAsync(false);
    co_await init;
    if (init.Status() != OperationStatus::Succeeded) {
        Debugger::Log("init failed");
        co_return false;
    }
    Debugger::Log("init success");
    ContentHandle check = Catalog::Current().CheckForCatalogUpdates(false);
    co_await check;
    const std::string checkStatus(Ostrel::ToString(check.Status()));
    Debugger::Log("catalog downlaod" + checkStatus);
    if (check.Status() == OperationStatus::Succeeded) {
        const std::vector<std::string> ids = check.CatalogIds();
        if (!ids.empty()) {
            for (const std::string& id : ids) Debugger::Log("catalog  " + id);
            ContentHandle update = Catalog::Current().UpdateCatalogs(ids, false);
            co_await update;
            Debugger::Log("catalog  " + std::string(Ostrel::ToString(update.Status())));
            update.Release();
        }
    } else {
        Debugger::Log("catalog downlaod" + checkStatus);
    }
    // The statuses and ids are read from these handles above, so the releases come after the last
    // use.
    init.Release();
    check.Release();
    // A key list set before this point is lost, and UpdateContent returns at once on an empty
    // list.
    allContentKeys.clear();
    co_return true;
}

// A key has at most one pending entry, made by its first load (the owner). If a key is loading as
// A and is requested as B, B runs its own load without an entry; whichever finishes first fills
// the cache and the other handle becomes surplus. A null result is not cached, so a later request
// tries again, but waiters still receive it.
Task<Ref<Object>> ABResourcesMgr::LoadUncached(std::string abkey, const Ostrel::TypeInfo& type) {
    const auto pending = pendingLoads.find(abkey);
    if (pending != pendingLoads.end() && pending->second.type == &type) {
        // The same key and type is loading: share that load and its cache entry.
        Ostrel::TaskCompletionSource<Ref<Object>> waiter;
        pending->second.waiters.push_back(waiter);
        co_return co_await waiter.GetTask();
    }
    const bool owner = pending == pendingLoads.end();
    if (owner) pendingLoads.emplace(abkey, PendingLoad{&type, {}});

    ContentHandle handle = Catalog::Current().LoadAsset(abkey, type);
    co_await handle;
    const Ref<Object> result = handle.Asset();
    if (!result) {
        Ostrel::Log::Error("ab load return null:" + abkey);
        handle.Release();
    } else if (!loadedHandles.contains(abkey)) {
        loadedHandles.emplace(abkey, handle);
    } else {
        // Released now, a template just handed out would be destroyed; it goes with the key.
        surplusHandles[abkey].push_back(handle);
    }
    if (owner) {
        // The waiters are taken out and the entry erased before any of them is resumed. A resumed
        // waiter may ask for the key again; if it found the old entry, it would join a list that
        // nobody completes any more.
        auto waiters = std::move(pendingLoads[abkey].waiters);
        pendingLoads.erase(abkey);
        for (auto& w : waiters) w.SetResult(result);
    }
    co_return result;
}

void ABResourcesMgr::UnloadResource(const std::string& abKey) {
    const auto it = loadedHandles.find(abKey);
    // Surplus handles are only stored while the key is cached, so a missing cache entry means
    // there are none to release either.
    if (it == loadedHandles.end()) return;
    // Leaves the map before the release, so the cache never offers a released handle.
    ContentHandle handle = std::move(it->second);
    loadedHandles.erase(it);
    handle.Release();
    if (const auto surplus = surplusHandles.find(abKey); surplus != surplusHandles.end()) {
        std::vector<ContentHandle> extra = std::move(surplus->second);
        surplusHandles.erase(surplus);
        for (ContentHandle& h : extra) h.Release();
    }
}

// A failed load stays cached too, so trying a label again needs UnloadResource with that label
// first.
Task<> ABResourcesMgr::LoadSceneObjectsByLabel(std::string label) {
    if (loadedHandles.contains(label)) co_return;
    if (const auto pending = pendingLabels.find(label); pending != pendingLabels.end()) {
        Ostrel::TaskCompletionSource<> waiter;
        pending->second.push_back(waiter);
        co_await waiter.GetTask();
        co_return;
    }
    // The empty list marks the label as loading; it must exist before the wait below, or a second
    // call would start its own load.
    pendingLabels[label];
    ContentHandle handle = Catalog::Current().LoadAssets<SceneObject>(label);
    co_await handle;
    if (!loadedHandles.emplace(label, handle).second) {
        // A keyed load of the same text took the entry meanwhile; do not leak this one's holders.
        handle.Release();
    }
    auto waiters = std::move(pendingLabels[label]);
    pendingLabels.erase(label);
    for (auto& w : waiters) w.SetResult();
}

// Names must match exactly, and the first match in list order wins. Assets that are not scene
// objects are skipped, and a name that is not found gives an empty result without a log line.
Ref<SceneObject> ABResourcesMgr::InstantiateByName(const ContentHandle& handle, const std::string& name) {
    if (handle.Status() != OperationStatus::Succeeded || !handle.IsList()) {
        Ostrel::Log::Error("Templates null error");
        return {};
    }
    for (const Ref<Object>& asset : handle.Assets()) {
        const Ref<SceneObject> prefab = Ostrel::RefCast<SceneObject>(asset);
        if (prefab && prefab->Name() == name) return Ostrel::Instantiate(prefab);
    }
    return {};
}

// The label decides what abkey means: a content key when the label is empty, otherwise the name of
// an object in that label's list.
Ref<SceneObject> ABResourcesMgr::CreateSceneObjectImmediatly(const std::string& abkey, const std::string& label) {
    if (label.empty()) {
        const auto it = loadedHandles.find(abkey);
        if (it == loadedHandles.end()) {
            Ostrel::Log::Error("没有预加载" + abkey);
            return {};
        }
        const Ref<SceneObject> prefab =
            it->second.IsList() ? nullptr : Ostrel::RefCast<SceneObject>(it->second.Asset());
        if (!prefab) {
            Ostrel::Log::Error("'" + abkey + "' is not a scene-object template");
            return {};
        }
        return Ostrel::Instantiate(prefab);
    }
    const auto it = loadedHandles.find(label);
    if (it == loadedHandles.end()) {
        Ostrel::Log::Error("没有预加载label:" + label);
        return {};
    }
    return InstantiateByName(it->second, abkey);
}

Ref<SceneObject> ABResourcesMgr::CreateSceneObjectByLabelImmediatly(const std::string& label,
                                                                    const std::string& objName) {
    // An empty label gets no special meaning here; it is looked up like any other text.
    const auto it = loadedHandles.find(label);
    if (it == loadedHandles.end()) {
        Ostrel::Log::Error("没有预加载" + label);
        return {};
    }
    return InstantiateByName(it->second, objName);
}

Task<> ABResourcesMgr::UpdateContent() {
    if (allContentKeys.empty()) co_return;
    std::int64_t total = 0;
    // A copy, because the member can be replaced or emptied while a size query is awaited.
    const std::vector<std::string> keys = allContentKeys;
    for (const std::string& key : keys) {
        ContentHandle query = Catalog::Current().GetDownloadSize(key);
        co_await query;
        const std::int64_t size = query.DownloadSize();
        if (size > 0) {
            // A later run replaces the recorded size and lists the key once.
            downloadSizes[key] = size;
            if (std::find(needToDownloadKeys.begin(), needToDownloadKeys.end(), key) == needToDownloadKeys.end()) {
                needToDownloadKeys.push_back(key);
            }
            total += size;
        }
    }
    Debugger::Log("所有:" + BytesToSizeStr(total));
    if (needToDownloadKeys.empty()) co_return;
    std::vector<DownloadTask> downloads;
    // All downloads are started before any is waited for, so they can overlap.
    for (const std::string& key : needToDownloadKeys) {
        const auto size = downloadSizes.find(key);
        ContentHandle download = Catalog::Current().DownloadDependencies(key, true);
        downloads.emplace_back(download.Completion(), size != downloadSizes.end() ? size->second : 0);
    }
    // Each pass retires the finished downloads and yields if one is still running; the first pass
    // that finds none running ends the wait.
    while (true) {
        bool running = false;
        for (DownloadTask& d : downloads) {
            if (!d.isValid) continue;
            if (d.t.IsCompleted()) {
                d.MarkAsFinishFetch();
            } else {
                running = true;
            }
        }
        if (!running) break;
        co_await Ostrel::Async::Yield();
    }
}

// MB is the largest unit. The unit is chosen before rounding, so 1048575 bytes is 1023.999 KB and
// prints as 1024.00KB, while 1048576 prints as 1.00MB.
std::string ABResourcesMgr::BytesToSizeStr(std::int64_t bSize) {
    if (bSize < 1024) return std::to_string(bSize) + "B";
    // The "0.00" form: halves away from zero, and a full stop whatever the process locale.
    // A float's value times 100 is exact in double, so the rounding sees the true half.
    const auto twoDecimals = [](float value) {
        const auto hundredths = static_cast<std::int64_t>(std::round(static_cast<double>(value) * 100.0));
        // The remainder loses its leading zero: 1075 bytes is about 1.0498 KB, hence 105
        // hundredths and a remainder of 5, which is padded to give 1.05.
        const std::string fraction = std::to_string(hundredths % 100);
        return std::to_string(hundredths / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
    };
    if (bSize < 1024 * 1024) return twoDecimals(static_cast<float>(bSize) * (1.0f / 1024.0f)) + "KB";
    return twoDecimals(static_cast<float>(bSize) * (1.0f / 1024.0f) * (1.0f / 1024.0f)) + "MB";
}
