#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ostrel/foundation/Singleton.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentHandle.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/SceneObject.h"

// The framework's gateway to delivered content: the catalog check at boot, keyed loading
// with a handle cache, label preloads, instantiation from what was preloaded, and
// downloads ahead of use. Main thread only; it talks to the current player's catalog.
class ABResourcesMgr : public Game::Singleton<ABResourcesMgr> {
public:
    ABResourcesMgr();

    inline static const std::string keysFileName = "Keys.txt";
    // Code images the boot registers, each the image's file name in this build.
    inline static const std::vector<std::string> aotDllList{
        "OstrelRuntime.Core.img", "OstrelRuntime.System.img",         "OstrelAsync.img",
        "Z_GamePackage.dll",      "OstrelRuntime.CoreExtensions.img",
    };

    // Initialises the content system and applies catalog updates; false only when the
    // initialisation failed. keys is not read.
    Ostrel::Task<bool> CheckCatalogToGetUpdateContent(std::vector<std::string> keys = {});

    // The asset under abkey as a T, from the cache when it is there; none (with one error line)
    // when the content system has none. A cached result that is not a T fails the task.
    template <class T>
    Ostrel::Task<Ostrel::Ref<T>> LoadResource(std::string abkey);
    void UnloadResource(const std::string& abKey);

    // Preloads every template carrying label into the cache (cached whatever the outcome).
    Ostrel::Task<> LoadSceneObjectsByLabel(std::string label);
    // By content key (label empty), or by object name from a preloaded label.
    Ostrel::Ref<Ostrel::SceneObject> CreateSceneObjectImmediatly(const std::string& abkey,
                                                                 const std::string& label = {});
    Ostrel::Ref<Ostrel::SceneObject> CreateSceneObjectByLabelImmediatly(const std::string& label,
                                                                        const std::string& objName);
    // Downloads what allContentKeys still lacks, logging the total size first.
    Ostrel::Task<> UpdateContent();

    // Fills the key list that UpdateContent examines (the catalog check empties it).
    void SetAllContentKeys(std::vector<std::string> keys) { allContentKeys = std::move(keys); }
    const std::map<std::string, std::int64_t>& DownloadSizes() const { return downloadSizes; }
    const std::vector<std::string>& NeedToDownloadKeys() const { return needToDownloadKeys; }
    bool IsCached(const std::string& key) const { return loadedHandles.contains(key); }

private:
    friend struct ABResourcesMgrTestAccess;

    class DownloadTask {
    public:
        DownloadTask(Ostrel::Task<> t, std::int64_t size) : isValid(true), t(std::move(t)), size(size) {}
        void MarkAsFinishFetch() { isValid = false; }

        bool isValid;
        Ostrel::Task<> t;
        std::int64_t size;
    };

    // A load of one key as one type; a second request of the same key and type joins it.
    struct PendingLoad {
        const Ostrel::TypeInfo* type;
        std::vector<Ostrel::TaskCompletionSource<Ostrel::Ref<Ostrel::Object>>> waiters;
    };

    static std::string BytesToSizeStr(std::int64_t bSize);
    template <class T>
    Ostrel::Task<Ostrel::Ref<T>> LoadAndCast(std::string abkey);
    Ostrel::Task<Ostrel::Ref<Ostrel::Object>> LoadUncached(std::string abkey, const Ostrel::TypeInfo& type);
    static Ostrel::Ref<Ostrel::SceneObject> InstantiateByName(const Ostrel::ContentHandle& handle,
                                                              const std::string& name);

    std::unordered_map<std::string, Ostrel::ContentHandle> loadedHandles;
    std::map<std::string, std::int64_t> downloadSizes;
    std::vector<std::string> allContentKeys;
    std::vector<std::string> needToDownloadKeys;
    std::map<std::string, PendingLoad> pendingLoads;
    std::map<std::string, std::vector<Ostrel::TaskCompletionSource<>>> pendingLabels;
    // Handles of loads that found their key cached by a load of another type meanwhile: they
    // hold the asset their caller received, and go with the key's UnloadResource.
    std::unordered_map<std::string, std::vector<Ostrel::ContentHandle>> surplusHandles;
};

template <class T>
Ostrel::Task<Ostrel::Ref<T>> ABResourcesMgr::LoadResource(std::string abkey) {
    if (const auto it = loadedHandles.find(abkey); it != loadedHandles.end()) {
        // Answered from the cache: a finished task, no coroutine frame.
        try {
            return Ostrel::FromResult(it->second.template ResultAs<T>());
        } catch (...) {
            return Ostrel::FromException<Ostrel::Ref<T>>(std::current_exception());
        }
    }
    return LoadAndCast<T>(std::move(abkey));
}

template <class T>
Ostrel::Task<Ostrel::Ref<T>> ABResourcesMgr::LoadAndCast(std::string abkey) {
    const Ostrel::Ref<Ostrel::Object> asset = co_await LoadUncached(std::move(abkey), Ostrel::TypeOf<T>());
    co_return Ostrel::RefCast<T>(asset);
}
