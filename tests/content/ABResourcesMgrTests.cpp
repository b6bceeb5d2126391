/*
 * Drives ABResourcesMgr against packs built in memory and a loopback HTTP server, and checks its
 * results, its cache and its log lines. A test adds packs to the current catalog, starts a task on
 * the manager and steps the player until the task ends. The manager and the catalog are reached
 * through static accessors, while the log comes from the fixture. Log texts are compared letter
 * for letter, so their spelling and double blanks are part of what is checked.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <clocale>
#include <thread>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/catalog/TextAsset.h"
#include "ostrel/platform/engine/Files.h"
#include "tests/support/LoopbackContentServer.h"
#include "tests/support/PlayerFixture.h"

using namespace Ostrel;
using Entry = ContentPackBuilder::Entry;
using Ostrel::Testing::ContentServer;

// Gives the tests a route to BytesToSizeStr. It stays outside the unnamed namespace below, because
// a struct of the same name in there would be a different type.
struct ABResourcesMgrTestAccess {
    static std::string BytesToSizeStr(std::int64_t b) { return ABResourcesMgr::BytesToSizeStr(b); }
};

namespace {

class ContentManagerTest : public Testing::PlayerFixture {
protected:
    ABResourcesMgr& mgr() { return ABResourcesMgr::Instance(); }
    Catalog& catalog() { return Catalog::Current(); }

    // Steps the player until the task completes and answers its result. If the task never
    // completes, the expectation fails but Result() is still called, so an error held by the task
    // can also surface here.
    template <class T>
    T Run(Task<T>& task) {
        // The sleep gives work outside the frame loop, such as a loopback download, real time to
        // finish. The limit of 5000 rounds at 200 microseconds means at least one second of
        // waiting before giving up.
        for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    // Adds a pack's catalog and waits at most ten frames for it. A failed ASSERT leaves only this
    // helper, so the calling test would carry on without the pack.
    void AddPack(const ContentPackBuilder& pack) {
        auto h = catalog().AddCatalog(pack.ToMemorySource());
        for (int i = 0; i < 10 && !h.IsDone(); ++i) Step();
        ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    }

    // One text and three templates that share the label "windows". Two of the templates build an
    // object named "Window" and differ in their layer, so a test can tell which one a lookup by
    // name picked.
    static ContentPackBuilder Pack() {
        ContentPackBuilder pack("game");
        pack.Add(Entry{"Note", "text", "note.txt"}, "hello");
        pack.Add(Entry{"Window", "template", "window.json", {"windows"}}, R"({"name": "Window"})");
        pack.Add(Entry{"WindowCopy", "template", "window2.json", {"windows"}}, R"({"name": "Window", "layer": 7})");
        pack.Add(Entry{"Toast", "template", "toast.json", {"windows"}}, R"({"name": "Toast"})");
        return pack;
    }

    std::vector<std::string> Lines() { return log->Texts(); }
};

}  // namespace

TEST(ContentManagerStatics, CodeImageKeysInOrder) {
    // This has to be an ASSERT, because the next line reads index 3.
    ASSERT_EQ(ABResourcesMgr::aotDllList.size(), 5u);
    EXPECT_EQ(ABResourcesMgr::aotDllList[3], "Z_GamePackage.dll");
    EXPECT_EQ(ABResourcesMgr::keysFileName, "Keys.txt");
}

TEST(ContentManagerStatics, BytesToSizeStrBoundaries) {
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(0), "0B");
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1023), "1023B");
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1024), "1.00KB");
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1536), "1.50KB");
    // The unit is chosen from the byte count before rounding: 1048575 / 1024 is 1023.999, which
    // rounds to 1024.00 but stays in KB.
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1048575), "1024.00KB");
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1048576), "1.00MB");
    // Exact halves go away from zero, as the "0.00" form rounds.
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1152), "1.13KB");         // 1.125
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1034), "1.01KB");         // 1.009765625
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1179648), "1.13MB");  // 1.125
    // The extra 98304 bytes are 0.09375 of a megabyte, so 9.09375 is cut to two decimals as 9.09.
    EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(9 * 1048576 + 131072 * 3 / 4), "9.09MB");
    // A locale with a decimal comma changes nothing.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        // setlocale answers null for a locale that is not installed, and that name is skipped.
        if (std::setlocale(LC_NUMERIC, name) == nullptr) continue;
        EXPECT_EQ(ABResourcesMgrTestAccess::BytesToSizeStr(1536), "1.50KB") << name;
        // The locale belongs to the whole process, so it is put back before the next name and for
        // later tests.
        std::setlocale(LC_NUMERIC, "C");
    }
}

TEST_F(ContentManagerTest, CheckWithoutUpdates) {
    Task<bool> t = mgr().CheckCatalogToGetUpdateContent();
    EXPECT_TRUE(Run(t));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"init success", "catalog downlaodSucceeded"}));
}

TEST_F(ContentManagerTest, FailedInitialisationLogsOnlyThat) {
    std::filesystem::create_directories(catalog().RuntimePath());
    // The broken file must be in place before the first call on the manager, since that call is
    // what reads it during initialisation.
    Files::WriteAtomically(catalog().RuntimePath() / "catalog.json", std::string_view("{broken"));
    Task<bool> t = mgr().CheckCatalogToGetUpdateContent();
    EXPECT_FALSE(Run(t));
    EXPECT_EQ(Lines(), std::vector<std::string>{"init failed"});
}

TEST_F(ContentManagerTest, FailedCheckLogsItsStatusTwice) {
    ContentPackBuilder pack("game");
    // Nothing is expected to listen on port 1 of the loopback host, so the check fails without
    // leaving the machine.
    pack.SetUpdateAddresses("http://127.0.0.1:1/catalog.json", "http://127.0.0.1:1/catalog.hash");
    AddPack(pack);
    Task<bool> t = mgr().CheckCatalogToGetUpdateContent();
    // A failed check still answers true; in these tests only failed initialisation answers false.
    EXPECT_TRUE(Run(t));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"init success", "catalog downlaodFailed", "catalog downlaodFailed"}));
}

TEST_F(ContentManagerTest, TwoCatalogUpdatesAreLoggedInOrderAndApplied) {
    ContentServer server;
    for (const std::string id : {"alpha", "beta"}) {
        // The installed catalog has no entries. The server gets a copy with the same id and update
        // addresses plus one key, and the hash of that copy, so an update is on offer for both
        // ids.
        ContentPackBuilder old(id);
        old.SetUpdateAddresses(server.Base() + "/" + id + ".json", server.Base() + "/" + id + ".hash");
        AddPack(old);
        ContentPackBuilder fresh = old;
        fresh.Add(Entry{id + "Key", "text", id + ".txt"}, "x");
        server.Put(id + ".json", fresh.CatalogJson());
        server.Put(id + ".hash", Sha256Hex(fresh.CatalogJson()));
    }
    Task<bool> t = mgr().CheckCatalogToGetUpdateContent();
    EXPECT_TRUE(Run(t));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"init success", "catalog downlaodSucceeded", "catalog  alpha",
                                                 "catalog  beta", "catalog  Succeeded"}));
    // Both installed catalogs were empty, so these keys can only come from the downloaded ones.
    EXPECT_EQ(catalog().Keys(), (std::vector<std::string>{"alphaKey", "betaKey"}));
}

TEST_F(ContentManagerTest, FailedCatalogUpdateLogsItsStatus) {
    ContentServer server;
    ContentPackBuilder old("alpha");
    old.SetUpdateAddresses(server.Base() + "/alpha.json", server.Base() + "/alpha.hash");
    AddPack(old);
    ContentPackBuilder fresh = old;
    fresh.Add(Entry{"alphaKey", "text", "alpha.txt"}, "x");
    // The added blank leaves the JSON valid but changes its bytes, so the hash is the only thing
    // that can make this update fail.
    server.Put("alpha.json", fresh.CatalogJson() + " ");  // not the catalog the hash names
    server.Put("alpha.hash", Sha256Hex(fresh.CatalogJson()));
    Task<bool> t = mgr().CheckCatalogToGetUpdateContent();
    EXPECT_TRUE(Run(t));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"init success", "catalog downlaodSucceeded", "catalog  alpha",
                                                 "catalog  Failed"}));
    // The old, empty catalog stays in use after the failed update.
    EXPECT_TRUE(catalog().Keys().empty());
}

TEST_F(ContentManagerTest, CachedKeyIsAnsweredAtOnceWithTheSameObject) {
    AddPack(Pack());
    Task<Ref<TextAsset>> first = mgr().LoadResource<TextAsset>("Note");
    const Ref<TextAsset> a = Run(first);
    ASSERT_TRUE(a);
    // Cleared here so that the empty log expected below covers the cached answers alone.
    log->Clear();
    Task<Ref<TextAsset>> second = mgr().LoadResource<TextAsset>("Note");
    // No frame has been stepped since the call, so completion here means the answer came straight
    // from the cache.
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_TRUE(second.Result() == a);
    EXPECT_EQ(catalog().AssetBuilds(), 1u);
    EXPECT_TRUE(Lines().empty());

    // A cached asset asked for as another type fails the task and keeps the cache.
    Task<Ref<SceneObject>> wrong = mgr().LoadResource<SceneObject>("Note");
    ASSERT_TRUE(wrong.IsCompleted());
    // The call itself returns normally; the type error is held in the task and thrown when its
    // result is read.
    EXPECT_THROW(wrong.Result(), ContentCastError);
    EXPECT_TRUE(mgr().IsCached("Note"));

    mgr().UnloadResource("Note");
    EXPECT_FALSE(mgr().IsCached("Note"));
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
    Task<Ref<TextAsset>> third = mgr().LoadResource<TextAsset>("Note");
    EXPECT_TRUE(Run(third));
    // Unloading dropped the cached object, so the third load had to build the asset again: 1 build
    // before, 2 now.
    EXPECT_EQ(catalog().AssetBuilds(), 2u);
    // Unloading a key that is not cached does nothing and logs nothing.
    mgr().UnloadResource("NotCached");
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ContentManagerTest, OverlappingRequestsShareOneLoad) {
    AddPack(Pack());
    Task<Ref<TextAsset>> first = mgr().LoadResource<TextAsset>("Note");
    Task<Ref<TextAsset>> second = mgr().LoadResource<TextAsset>("Note");
    // The first load must still be pending at this point, or the second request would be a plain
    // cache hit and not an overlap.
    EXPECT_FALSE(first.IsCompleted());
    const Ref<TextAsset> a = Run(first);
    const Ref<TextAsset> b = Run(second);
    EXPECT_TRUE(a && a == b);
    EXPECT_EQ(catalog().AssetBuilds(), 1u);
    // One unload is enough for both requests, because they shared a single load.
    mgr().UnloadResource("Note");
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
}

// Loads of one key as two types at once: the second to finish keeps its asset alive for its
// caller, and the key's one UnloadResource lets both go.
TEST_F(ContentManagerTest, OverlappingLoadsOfAKeyAsTwoTypesLeakNoHolder) {
    ContentPackBuilder pack("dual");
    // The same key names a text and a template, and the requested type decides which of them is
    // loaded.
    pack.Add(Entry{"Dual", "text", "dual.txt"}, "words");
    pack.Add(Entry{"Dual", "template", "dual.json"}, R"({"name": "Dual"})");
    AddPack(pack);
    Task<Ref<TextAsset>> text = mgr().LoadResource<TextAsset>("Dual");
    Task<Ref<SceneObject>> prefab = mgr().LoadResource<SceneObject>("Dual");
    const Ref<TextAsset> a = Run(text);
    const Ref<SceneObject> b = Run(prefab);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(catalog().LoadedAssetCount(), 2u);
    mgr().UnloadResource("Dual");
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
    EXPECT_FALSE(mgr().IsCached("Dual"));
}

TEST_F(ContentManagerTest, MissingKeyLogsAndCachesNothing) {
    AddPack(Pack());
    // Runs twice because a miss that had been cached would not log its line again the second time.
    for (int i = 0; i < 2; ++i) {
        Task<Ref<TextAsset>> t = mgr().LoadResource<TextAsset>("Nope");
        EXPECT_FALSE(Run(t));
        EXPECT_FALSE(mgr().IsCached("Nope"));
    }
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"ab load return null:Nope", "ab load return null:Nope"}));
    // The wrong type is a miss too.
    Task<Ref<SceneObject>> wrong = mgr().LoadResource<SceneObject>("Note");
    EXPECT_FALSE(Run(wrong));
    EXPECT_EQ(log->Count("ab load return null:Note"), 1u);
}

TEST_F(ContentManagerTest, LabelPreloadAndInstantiationByName) {
    AddPack(Pack());
    // Nothing is loaded yet, so all three forms answer empty and log the text they looked for in
    // the cache. Mind the argument order: the first function takes name then label, the ByLabel
    // one takes label then name.
    EXPECT_FALSE(mgr().CreateSceneObjectImmediatly("Window", "windows"));
    EXPECT_FALSE(mgr().CreateSceneObjectByLabelImmediatly("windows", "Window"));
    EXPECT_FALSE(mgr().CreateSceneObjectImmediatly("Window"));
    EXPECT_EQ(log->Errors(),
              (std::vector<std::string>{"没有预加载label:windows", "没有预加载windows", "没有预加载Window"}));
    log->Clear();

    Task<> one = mgr().LoadSceneObjectsByLabel("windows");
    Task<> two = mgr().LoadSceneObjectsByLabel("windows");  // joins the first
    Run(one);
    Run(two);
    const auto builds = catalog().AssetBuilds();
    // Three templates carry the label, so three builds show that the second call loaded nothing of
    // its own.
    EXPECT_EQ(builds, 3u);
    Task<> three = mgr().LoadSceneObjectsByLabel("windows");
    // The label is cached by now, so the task is complete without a frame being stepped.
    EXPECT_TRUE(three.IsCompleted());

    Ref<SceneObject> window = mgr().CreateSceneObjectImmediatly("Window", "windows");
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->InTemplateSpace());
    EXPECT_EQ(window->Layer(), 0);  // the first of the two named "Window"
    EXPECT_TRUE(mgr().CreateSceneObjectByLabelImmediatly("windows", "Toast"));
    // Names are matched with their case, and a preloaded label without a match logs no error.
    EXPECT_FALSE(mgr().CreateSceneObjectByLabelImmediatly("windows", "toast"));
    EXPECT_TRUE(log->Errors().empty());

    // The label's text shares the cache with keys.
    Task<Ref<SceneObject>> asKey = mgr().LoadResource<SceneObject>("windows");
    // The cache entry under "windows" holds the label's templates and not a single object, so
    // asking for it as a SceneObject is a cast error, not a new load.
    ASSERT_TRUE(asKey.IsCompleted());
    EXPECT_THROW(asKey.Result(), ContentCastError);
    mgr().UnloadResource("windows");
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
    EXPECT_TRUE(window);  // instances outlive their template
}

TEST_F(ContentManagerTest, OverlappingPreloadOfALabelJoinsTheOneInFlight) {
    AddPack(Pack());
    // Not stepped yet, so this preload is still in flight when the catalog below is added.
    Task<> one = mgr().LoadSceneObjectsByLabel("windows");
    // A template that only a second, separate load of the label would build.
    ContentPackBuilder more("more");
    more.Add(Entry{"Extra", "template", "extra.json", {"windows"}}, R"({"name": "Extra"})");
    catalog().AddCatalog(more.ToMemorySource());
    Task<> two = mgr().LoadSceneObjectsByLabel("windows");
    Run(one);
    Run(two);
    // Three builds and not four: the second call did not look the label up again, so "Extra" was
    // never built.
    EXPECT_EQ(catalog().AssetBuilds(), 3u);
    EXPECT_FALSE(mgr().CreateSceneObjectByLabelImmediatly("windows", "Extra"));
    mgr().UnloadResource("windows");
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
}

TEST_F(ContentManagerTest, FailedPreloadIsCachedAndAnswersTemplatesNullError) {
    AddPack(Pack());
    // No entry carries this label. The empty outcome is cached all the same, which is why the
    // calls below log a different error from that of a label never preloaded.
    Task<> t = mgr().LoadSceneObjectsByLabel("nothing");
    Run(t);
    EXPECT_TRUE(mgr().IsCached("nothing"));
    EXPECT_FALSE(mgr().CreateSceneObjectImmediatly("X", "nothing"));
    EXPECT_FALSE(mgr().CreateSceneObjectByLabelImmediatly("nothing", "X"));
    EXPECT_EQ(log->Errors(), (std::vector<std::string>{"Templates null error", "Templates null error"}));
}

TEST_F(ContentManagerTest, KeyedTemplateInstantiatesWithoutLabel) {
    AddPack(Pack());
    Task<Ref<SceneObject>> t = mgr().LoadResource<SceneObject>("Toast");
    ASSERT_TRUE(Run(t));
    // An empty label means the same as none: the template is looked up by its own key.
    Ref<SceneObject> a = mgr().CreateSceneObjectImmediatly("Toast", "");
    Ref<SceneObject> b = mgr().CreateSceneObjectImmediatly("Toast");
    // Both calls use one cached template but must answer two separate instances.
    EXPECT_TRUE(a && b && !(a == b));
    Task<Ref<TextAsset>> text = mgr().LoadResource<TextAsset>("Note");
    ASSERT_TRUE(Run(text));
    // A cached text is no template, so the answer is empty and one error is logged.
    EXPECT_FALSE(mgr().CreateSceneObjectImmediatly("Note"));
    EXPECT_EQ(log->Errors().size(), 1u);
}

TEST_F(ContentManagerTest, UpdateContentLogsTotalAndDownloads) {
    // With no content keys set, the run is complete at once and does not even log a total.
    Task<> idle = mgr().UpdateContent();
    EXPECT_TRUE(idle.IsCompleted());
    EXPECT_TRUE(Lines().empty());

    AddPack(Pack());
    mgr().SetAllContentKeys({"Note", "Window"});
    Task<> local = mgr().UpdateContent();
    Run(local);
    // These entries need no download, so the total is zero and no key is listed.
    EXPECT_EQ(Lines(), std::vector<std::string>{"所有:0B"});
    EXPECT_TRUE(mgr().NeedToDownloadKeys().empty());

    ContentServer server;
    ContentPackBuilder remote("net");
    remote.SetRemoteBase(server.Base());
    remote.Add(Entry{"Big", "text", "big.txt", {}, {}, true}, std::string(1536, 'x'));
    server.Put("big.txt", std::string(1536, 'x'));
    AddPack(remote);
    // The first run downloads 1536 bytes, logged as 1.50KB. The second finds the file in the cache
    // and logs 0B.
    for (int run = 0; run < 2; ++run) {
        log->Clear();
        mgr().SetAllContentKeys({"Big", "Note"});
        Task<> t = mgr().UpdateContent();
        Run(t);
        EXPECT_EQ(Lines(), std::vector<std::string>{run == 0 ? "所有:1.50KB" : "所有:0B"});
    }
    // The second run had nothing to fetch, yet the key and its size from the first run are still
    // recorded.
    EXPECT_EQ(mgr().NeedToDownloadKeys(), std::vector<std::string>{"Big"});
    EXPECT_EQ(mgr().DownloadSizes().at("Big"), 1536);
    EXPECT_TRUE(std::filesystem::exists(catalog().CachePath() / "net" / "big.txt"));
}

// A failed download ends the run quietly; a later run records the key's new size in place of
// the old one and lists the key once.
TEST_F(ContentManagerTest, UpdateContentAgainReplacesSizesAndFailedDownloadsLogNothing) {
    ContentServer server;
    // Builds the same pack id and key at a chosen size, so adding it again stands for a changed
    // version of one file.
    const auto pack = [&](std::size_t size) {
        ContentPackBuilder remote("net");
        remote.SetRemoteBase(server.Base());
        remote.Add(Entry{"Big", "text", "big.txt", {}, {}, true}, std::string(size, 'x'));
        return remote;
    };
    AddPack(pack(1536));  // the server has no such file yet
    mgr().SetAllContentKeys({"Big"});
    Task<> first = mgr().UpdateContent();
    Run(first);
    // The size comes from the catalog and not from the server, so the total is logged although the
    // download then fails.
    EXPECT_EQ(Lines(), std::vector<std::string>{"所有:1.50KB"});
    EXPECT_FALSE(std::filesystem::exists(catalog().CachePath() / "net" / "big.txt"));

    log->Clear();
    AddPack(pack(2048));
    server.Put("big.txt", std::string(2048, 'x'));
    Task<> second = mgr().UpdateContent();
    // The new catalog gives 2048 bytes, so the total is 2.00KB. The file was never cached, and
    // this time the server has it.
    Run(second);
    EXPECT_EQ(Lines(), std::vector<std::string>{"所有:2.00KB"});
    EXPECT_EQ(mgr().NeedToDownloadKeys(), std::vector<std::string>{"Big"});
    EXPECT_EQ(mgr().DownloadSizes().at("Big"), 2048);
    EXPECT_EQ(Files::ReadAllText(catalog().CachePath() / "net" / "big.txt"), std::string(2048, 'x'));
}
