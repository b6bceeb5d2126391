/*
 * Checks how a catalog fetches remote content and its own updates over HTTP from a server run by
 * the fixture. A test builds a pack, publishes its files, adds the catalog from memory or writes
 * it to the runtime folder, and then steps frames while real transfers run. Downloads land in a
 * cache folder named after the catalog id, and many checks look at what is left there after a
 * success or a failure. Some server paths misbehave on purpose by dropping, never ending or
 * staying silent. A second Catalog on the same player plays the part of a later run.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "ostrel/platform/catalog/CatalogSettings.h"
#include "ostrel/platform/engine/Files.h"
#include "tests/platform/catalog/CatalogTestSupport.h"
#include "tests/support/LoopbackContentServer.h"
#include "tests/support/WriteFaults.h"

using namespace Ostrel;
using Entry = ContentPackBuilder::Entry;
using Ostrel::Testing::ContentServer;

namespace {

class RemoteFixture : public CatalogTests::CatalogFixture {
protected:
    // Stepping a frame may take almost no real time, while an answer has to cross a socket, so
    // each round also sleeps. 5000 rounds of at least 1 ms allow a transfer five seconds or more
    // before the wait counts as failed.
    void AwaitNet(const ContentHandle& h) {
        for (int i = 0; i < 5000 && !h.IsDone(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(h.IsDone()) << "the operation did not complete";
    }

    // A catalog whose entries live on the server under "files/".
    ContentPackBuilder RemotePack(const std::string& base, const std::string& body = "remote words") {
        ContentPackBuilder pack("net");
        pack.SetRemoteBase(base);
        // Loading Words has to bring in Dep as well. The last value marks an entry as remote;
        // Local leaves it out and is read from the catalog's own source.
        pack.Add(Entry{"Words", "text", "words.txt", {}, {"Dep"}, true}, body);
        pack.Add(Entry{"Dep", "text", "dep.txt", {}, {}, true}, "dependency");
        pack.Add(Entry{"Local", "text", "local.txt"}, "here");
        return pack;
    }

    // A catalog "net" whose updates are published at the two addresses under the server.
    ContentPackBuilder UpdatablePack(const std::string& catalogPath = "/catalog.json",
                                     const std::string& hashPath = "/catalog.hash") {
        ContentPackBuilder pack("net");
        pack.SetUpdateAddresses(server.Base() + catalogPath, server.Base() + hashPath);
        return pack;
    }

    // The prefix has to match the path in the pack's remote base, or the requests will not find
    // the files. The catalog itself is left out, because tests that need it on the server put it
    // there themselves, in the version they want.
    void Publish(const ContentPackBuilder& pack, const std::string& prefix = "files/") {
        for (const auto& [file, bytes] : pack.Files()) {
            if (file != "catalog.json") server.Put(prefix + file, bytes);
        }
    }

    std::filesystem::path Cached(const std::string& file) { return catalog().CachePath() / "net" / file; }

    ContentServer server;
};

}  // namespace

TEST_F(RemoteFixture, DownloadsIntoTheCacheOnceAndReportsSizes) {
    auto pack = RemotePack("{LoadPath}/files");
    Publish(pack);
    // Turns {LoadPath}/files into the address of the folder that Publish has just filled.
    catalog().SetPlaceholderResolver([this](std::string_view name) -> std::optional<std::string> {
        if (name == "LoadPath") return server.Base();
        return std::nullopt;
    });
    AddMemory(pack);

    auto size = catalog().GetDownloadSize("Words");
    Await(size);
    // The sizes are known from the catalog before anything is fetched: 12 bytes for Words and 10
    // for its dependency, 22 together.
    EXPECT_EQ(size.DownloadSize(),
              static_cast<std::int64_t>(std::string("remote words").size() + std::string("dependency").size()));

    auto h = catalog().LoadAsset<TextAsset>("Words");
    AwaitNet(h);
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    EXPECT_EQ(h.Result()->Text(), "remote words");
    EXPECT_TRUE(std::filesystem::exists(Cached("words.txt")));
    EXPECT_TRUE(std::filesystem::exists(Cached("dep.txt")));
    const int afterFirst = server.requests;
    // One request for each of the two files.
    EXPECT_EQ(afterFirst, 2);

    // Lets go of the loaded asset first; otherwise the second load could share it from memory and
    // would show nothing about the cache.
    h.Release();
    auto again = catalog().LoadAsset<TextAsset>("Words");
    AwaitNet(again);
    EXPECT_EQ(again.Result()->Text(), "remote words");
    EXPECT_EQ(server.requests, afterFirst);  // served from the cache

    auto after = catalog().GetDownloadSize("Words");
    Await(after);
    EXPECT_EQ(after.DownloadSize(), 0);
}

TEST_F(RemoteFixture, UnresolvedPlaceholderAndServerErrorsFailNamingTheKey) {
    AddMemory(RemotePack("{LoadPath}/files"));
    auto unresolved = catalog().LoadAsset<TextAsset>("Words");
    AwaitNet(unresolved);
    EXPECT_EQ(unresolved.Status(), OperationStatus::Failed);
    EXPECT_NE(unresolved.Error().find("{LoadPath}"), std::string::npos) << unresolved.Error();

    // Answers every name with the server's address, so the placeholder no longer stands in the way
    // and the next failure comes from the server. The earlier failed handle is still held and must
    // not keep the new load from trying again.
    catalog().SetPlaceholderResolver([this](std::string_view) { return std::optional<std::string>(server.Base()); });
    auto notFound = catalog().LoadAsset<TextAsset>("Words");  // nothing published
    AwaitNet(notFound);
    EXPECT_EQ(notFound.Status(), OperationStatus::Failed);
    EXPECT_NE(notFound.Error().find("'Words'"), std::string::npos) << notFound.Error();
    EXPECT_NE(notFound.Error().find("404"), std::string::npos) << notFound.Error();
}

TEST_F(RemoteFixture, CutShortOrWrongDownloadsAreNeverUsedAndFetchedAgain) {
    // The catalog points at the dropping path first.
    auto drop = RemotePack(server.Base() + "/drop/files");
    Publish(drop);
    AddMemory(drop);
    auto cut = catalog().LoadAsset<TextAsset>("Dep");
    AwaitNet(cut);
    EXPECT_EQ(cut.Status(), OperationStatus::Failed);
    EXPECT_NE(cut.Error().find("'Dep'"), std::string::npos) << cut.Error();
    // Part of the body may have arrived, but none of it may appear under the name a later load
    // would look for.
    EXPECT_FALSE(std::filesystem::exists(Cached("dep.txt")));

    // Same size, other bytes: the hash check refuses it.
    auto good = RemotePack(server.Base() + "/files");
    // Overwrites the correct copy that Publish stored for the first pack.
    server.Put("files/dep.txt", std::string("dependencY"));
    // This pack has the same id as the first, so it replaces that catalog and the next request
    // goes to the path that does not drop.
    AddMemory(good);
    auto wrong = catalog().LoadAsset<TextAsset>("Dep");
    AwaitNet(wrong);
    EXPECT_EQ(wrong.Status(), OperationStatus::Failed);
    EXPECT_NE(wrong.Error().find("hash mismatch"), std::string::npos) << wrong.Error();
    EXPECT_FALSE(std::filesystem::exists(Cached("dep.txt")));

    // A damaged file in the cache is fetched again too.
    Publish(good);
    // No download has succeeded so far, so the cache folder may not exist, and the write below
    // needs it.
    std::filesystem::create_directories(Cached(""));
    // The garbage is 10 bytes long, just like the real content, so the length alone does not give
    // it away.
    Files::WriteAtomically(Cached("dep.txt"), std::string_view("garbage!!!"));
    auto fixed = catalog().LoadAsset<TextAsset>("Dep");
    AwaitNet(fixed);
    ASSERT_EQ(fixed.Status(), OperationStatus::Succeeded) << fixed.Error();
    EXPECT_EQ(fixed.Result()->Text(), "dependency");
}

TEST_F(RemoteFixture, ADownloadThatCannotBeStoredFailsAndLeavesNothingALaterRunWouldServe) {
    auto pack = RemotePack(server.Base() + "/files");
    Publish(pack);
    AddMemory(pack);
    for (const auto& fault : Testing::EveryWriteFault()) {
        ContentHandle h;
        {
            // The fault lasts only for this block, so the load has to finish inside it. The handle
            // is declared outside to be examined once writing works again.
            Testing::InjectedFault injected(fault);
            h = catalog().LoadAsset<TextAsset>("Dep");
            AwaitNet(h);
        }
        EXPECT_EQ(h.Status(), OperationStatus::Failed) << fault.what;
        EXPECT_NE(h.Error().find("cannot store"), std::string::npos) << fault.what << ": " << h.Error();
        EXPECT_FALSE(std::filesystem::exists(Cached("dep.txt"))) << fault.what;
        // Neither the final file nor a temporary one may remain from a failed store.
        EXPECT_TRUE(Testing::TemporariesIn(Cached("")).empty()) << fault.what;
        h.Release();
    }
    // The same key loads once the faults are gone, so the earlier failures have left no lasting
    // mark on it.
    auto stored = catalog().LoadAsset<TextAsset>("Dep");
    AwaitNet(stored);
    ASSERT_EQ(stored.Status(), OperationStatus::Succeeded) << stored.Error();
    EXPECT_EQ(stored.Result()->Text(), "dependency");
}

TEST_F(RemoteFixture, ACatalogUpdateThatCannotBeStoredChangesNothingNowOrInALaterRun) {
    ContentPackBuilder v1 = UpdatablePack();
    v1.Add(Entry{"Local", "text", "local.txt"}, "here");
    // Only v1 goes to the runtime folder, as the shipped catalog; v2 exists on the server alone.
    v1.WriteToFolder(catalog().RuntimePath());
    ContentPackBuilder v2 = UpdatablePack();
    v2.Add(Entry{"Local", "text", "local.txt"}, "here");
    // Extra points at the file that is already shipped, so the key list tells which version is in
    // force and no further content is needed.
    v2.Add(Entry{"Extra", "text", "local.txt"}, "here");
    server.Put("catalog.json", v2.CatalogJson());
    // The hash is correct here, so the update passes its check and can fail only when it is
    // stored.
    server.Put("catalog.hash", Sha256Hex(v2.CatalogJson()));
    Await(catalog().InitializeAsync());

    for (const auto& fault : Testing::EveryWriteFault()) {
        ContentHandle update;
        {
            Testing::InjectedFault injected(fault);
            update = catalog().UpdateCatalogs({"net"});
            AwaitNet(update);
        }
        EXPECT_EQ(update.Status(), OperationStatus::Failed) << fault.what;
        EXPECT_NE(update.Error().find("cannot store the updated catalogs"), std::string::npos) << update.Error();
        // The running catalog has to stay at v1 as well; switching over before the store succeeded
        // would show Extra here.
        EXPECT_EQ(catalog().Keys(), std::vector<std::string>{"Local"}) << fault.what;
        EXPECT_FALSE(std::filesystem::exists(catalog().CachePath() / "catalogs" / "net.json")) << fault.what;
        EXPECT_TRUE(Testing::TemporariesIn(catalog().CachePath() / "catalogs").empty()) << fault.what;
        // Starts from what is on disk, in the shipped folder and the cache. Seeing only Local
        // shows that a later start picks up no part of the failed update.
        Catalog later(*player);
        Await(later.InitializeAsync());
        EXPECT_EQ(later.Keys(), std::vector<std::string>{"Local"}) << fault.what;
    }
}

TEST_F(RemoteFixture, DownloadDependenciesFetchesWithoutLoading) {
    auto pack = RemotePack(server.Base() + "/files");
    Publish(pack);
    AddMemory(pack);
    // The second argument asks for the handle to be released on completion. It is invalid
    // afterwards, yet its status and error can still be read.
    auto h = catalog().DownloadDependencies("Words", true);
    AwaitNet(h);
    EXPECT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    EXPECT_FALSE(h.IsValid());  // released automatically
    EXPECT_TRUE(std::filesystem::exists(Cached("words.txt")));
    // The files are in the cache, but no asset has been built from them.
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
}

TEST_F(RemoteFixture, CatalogUpdateReplacesTheCatalogOnlyWhenVerified) {
    const std::string base = server.Base();
    ContentPackBuilder v1 = UpdatablePack();
    v1.Add(Entry{"Local", "text", "local.txt"}, "here");
    v1.WriteToFolder(catalog().RuntimePath());

    ContentPackBuilder v2 = UpdatablePack();
    v2.SetRemoteBase(base + "/files");
    v2.Add(Entry{"Local", "text", "local.txt"}, "here");
    v2.Add(Entry{"Fresh", "text", "fresh.txt", {}, {}, true}, "new content");
    Publish(v2);
    const std::string v2Json = v2.CatalogJson();
    server.Put("catalog.json", v2Json);
    // A well-formed digest of some other text, so the refusal has to come from comparing it with
    // the catalog and not from its form.
    server.Put("catalog.hash", Sha256Hex(std::string_view("tampered")) + "\n");

    Await(catalog().InitializeAsync());
    auto check = catalog().CheckForCatalogUpdates();
    AwaitNet(check);
    ASSERT_EQ(check.Status(), OperationStatus::Succeeded) << check.Error();
    // The check already reports net although the published hash fits no catalog; the mismatch
    // comes to light only in the update.
    EXPECT_EQ(check.CatalogIds(), std::vector<std::string>{"net"});

    // The published hash does not match the catalog: nothing changes.
    auto refused = catalog().UpdateCatalogs({"net"});
    AwaitNet(refused);
    EXPECT_EQ(refused.Status(), OperationStatus::Failed);
    EXPECT_NE(refused.Error().find("'net'"), std::string::npos) << refused.Error();
    EXPECT_EQ(catalog().Keys(), std::vector<std::string>{"Local"});

    // The hash file ends in a newline, which must not count as part of the digest.
    server.Put("catalog.hash", Sha256Hex(v2Json) + "\n");
    auto update = catalog().UpdateCatalogs({"net"});
    AwaitNet(update);
    ASSERT_EQ(update.Status(), OperationStatus::Succeeded) << update.Error();
    EXPECT_EQ(catalog().Keys(), (std::vector<std::string>{"Local", "Fresh"}));
    // Local is not marked remote, so it must still be found locally under the updated catalog,
    // while Fresh has to come from the server.
    auto local = catalog().LoadAsset<TextAsset>("Local");
    auto fresh = catalog().LoadAsset<TextAsset>("Fresh");
    AwaitNet(local);
    AwaitNet(fresh);
    EXPECT_EQ(local.Result()->Text(), "here");
    EXPECT_EQ(fresh.Result()->Text(), "new content");

    auto none = catalog().CheckForCatalogUpdates();
    AwaitNet(none);
    // The catalog in force now matches the published hash, so there is nothing left to report.
    EXPECT_TRUE(none.CatalogIds().empty());

    // A later run starts from the cached update, also when the shipped catalog is added again.
    Catalog later(*player);
    Await(later.InitializeAsync());
    // The shipped file still holds v1, so Fresh would vanish from the keys if that version won
    // over the cached one.
    Await(later.LoadContentCatalog(later.RuntimePath() / "catalog.json"));
    EXPECT_EQ(later.Keys(), (std::vector<std::string>{"Local", "Fresh"}));
}

TEST_F(RemoteFixture, FailedCheckReportsTheCatalogToTheHandleAndTheFailureListener) {
    std::vector<std::string> heard;
    catalog().SetFailureListener([&](const std::string& error) { heard.push_back(error); });
    ContentPackBuilder v1 = UpdatablePack("/missing.json", "/missing.hash");
    // Nothing is published at these two addresses, so the check cannot get its hash.
    AddMemory(v1);
    auto check = catalog().CheckForCatalogUpdates();
    AwaitNet(check);
    EXPECT_EQ(check.Status(), OperationStatus::Failed);
    EXPECT_NE(check.Error().find("'net'"), std::string::npos) << check.Error();
    // The listener hears of the failure exactly once, in the same words the handle carries.
    EXPECT_EQ(heard, std::vector<std::string>{check.Error()});
}

namespace {
class FrameWaitFixture : public RemoteFixture {
protected:
    // Starts from the inherited options and changes one switch, so the rest of the player's set-up
    // stays as in the other tests.
    PlayerOptions MakeOptions() override {
        PlayerOptions options = RemoteFixture::MakeOptions();
        options.waitForTransfers = true;
        return options;
    }
};
}  // namespace

// Without the wait, fixed-step frames run out in a few milliseconds while the answer is on
// its way; with it, each frame with a transfer in flight waits up to its own time.
TEST_F(FrameWaitFixture, ASlowServerAnswersWithinFramesThatKeepPaceWithIt) {
    ContentPackBuilder pack("net");
    pack.SetRemoteBase(server.Base() + "/files");
    pack.Add(Entry{"Far", "text", "far.txt", {}, {}, true}, "far away");
    Publish(pack);
    AddMemory(pack);
    // 300 ms are 18 frames of 1/60 s. The loop below allows 120 frames, or 2 s, which leaves room
    // for a slow machine.
    server.SetDelay(std::chrono::milliseconds(300));

    auto h = catalog().LoadAsset<TextAsset>("Far");
    int frames = 0;
    // Steps without sleeping. AwaitNet would pass the time itself and so hide whether the frames
    // wait for the transfer.
    for (; frames < 120 && !h.IsDone(); ++frames) Step();
    ASSERT_TRUE(h.IsDone()) << "a 300 ms answer took more than 120 frames of 1/60 s";
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    EXPECT_EQ(h.Result()->Text(), "far away");
    EXPECT_FALSE(player->TransfersInFlight());
}

namespace {

// The silence limit of content requests, lowered for the test and put back afterwards.
class QuickSilence {
public:
    // Copies the current settings before the body replaces them. They are shared by the whole
    // process, so objects of this class have to end in the reverse order of their creation.
    explicit QuickSilence(double seconds) : saved(SettingValues::Current()) {
        SettingValues::SetCurrent(
            SettingValues::Parse({{CatalogSettings::contentRequestSilenceSeconds.Name(), seconds}}, "the test"));
    }
    // Also runs when a fatal assertion leaves the test early, so the lowered limit does not reach
    // the tests that follow.
    ~QuickSilence() { SettingValues::SetCurrent(saved); }

private:
    SettingValues saved;
};

}  // namespace

// A body past what the catalog declares ends the download with an error, however long the
// server would go on.
TEST_F(RemoteFixture, DownloadsStopAtTheDeclaredSize) {
    ContentPackBuilder pack("net");
    pack.SetRemoteBase(server.Base() + "/endless");
    // This body serves only to declare a size of 65536 bytes in the catalog. It is not published,
    // because the address leads to the path that never ends.
    pack.Add(Entry{"Big", "text", "big.bin", {}, {}, true}, std::string(65536, 'x'));
    AddMemory(pack);
    auto h = catalog().LoadAsset<TextAsset>("Big");
    AwaitNet(h);
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    EXPECT_NE(h.Error().find("exceeds the limit of 65536 bytes"), std::string::npos) << h.Error();
    EXPECT_FALSE(std::filesystem::exists(Cached("big.bin")));
}

// An entry that declares no size is bounded by the fixed limit and still loads.
TEST_F(RemoteFixture, EntriesWithoutASizeStillDownload) {
    auto pack = RemotePack(server.Base() + "/files");
    Publish(pack);
    auto json = nlohmann::json::parse(pack.CatalogJson());
    // Works on the builder's finished JSON: only the size goes, while the hash that the download
    // is checked against stays.
    for (auto& entry : json["entries"]) entry.erase("size");
    // This source holds nothing but the catalog, which suffices because Words and Dep are both
    // fetched from the server.
    auto source = std::make_shared<MemorySource>();
    source->Put("catalog.json", json.dump());
    auto added = catalog().AddCatalog(source);
    Await(added);
    ASSERT_EQ(added.Status(), OperationStatus::Succeeded) << added.Error();
    auto h = catalog().LoadAsset<TextAsset>("Words");
    AwaitNet(h);
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    EXPECT_EQ(h.Result()->Text(), "remote words");
}

TEST_F(RemoteFixture, EndlessHashEndsTheCheckAtItsBound) {
    ContentPackBuilder v1 = UpdatablePack("/endless/net.json", "/endless/net.hash");
    AddMemory(v1);
    auto check = catalog().CheckForCatalogUpdates();
    AwaitNet(check);
    EXPECT_EQ(check.Status(), OperationStatus::Failed);
    // A hash file has a limit of its own, 4096 bytes, ample for a digest of 64 characters.
    EXPECT_NE(check.Error().find("exceeds the limit of 4096 bytes"), std::string::npos) << check.Error();
}

// A server that accepts and never answers costs the silence limit, not the web layer's 30 s.
TEST_F(RemoteFixture, SilentServerEndsTheRequestAfterTheSilenceLimit) {
    // Has to stand before the first request starts and stays in force for both halves of the test.
    const QuickSilence quick(1);
    ContentPackBuilder v1 = UpdatablePack("/silent/net.json", "/silent/net.hash");
    AddMemory(v1);
    const auto started = std::chrono::steady_clock::now();
    auto check = catalog().CheckForCatalogUpdates();
    AwaitNet(check);
    EXPECT_EQ(check.Status(), OperationStatus::Failed);
    EXPECT_NE(check.Error().find("nothing received for 1 s"), std::string::npos) << check.Error();
    // Ten seconds lie well above the lowered limit of 1 s and well below 30 s, so the time taken
    // shows which of the two ended the request.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    // Now the hash is answered at once and only the catalog's address stays silent, so the limit
    // has to hold for that request of the update too. The hash need not be right, since no catalog
    // arrives to compare it with.
    server.Put("net.hash", "0000");
    ContentPackBuilder v2 = UpdatablePack("/silent/net.json", "/net.hash");
    AddMemory(v2);
    auto update = catalog().UpdateCatalogs({"net"});
    AwaitNet(update);
    EXPECT_EQ(update.Status(), OperationStatus::Failed);
    EXPECT_NE(update.Error().find("nothing received for 1 s"), std::string::npos) << update.Error();
}

TEST_F(RemoteFixture, FileNamesThatAreNotPlainInAnAddressAreEscaped) {
    ContentPackBuilder pack("net");
    pack.SetRemoteBase(server.Base() + "/files");
    pack.Add(Entry{"Spaced", "text", "a b.txt", {}, {}, true}, "spaced");
    // Left as it is, the # would begin the fragment of the address, and the server would be asked
    // for sub/a only. The space in the other name is not allowed in a request line either.
    pack.Add(Entry{"Hashed", "text", "sub/a#b.txt", {}, {}, true}, "hashed");
    Publish(pack);
    AddMemory(pack);
    for (const auto& [key, text] : std::map<std::string, std::string>{{"Spaced", "spaced"}, {"Hashed", "hashed"}}) {
        auto h = catalog().LoadAsset<TextAsset>(key);
        AwaitNet(h);
        ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << key << ": " << h.Error();
        EXPECT_EQ(h.Result()->Text(), text);
    }
}
