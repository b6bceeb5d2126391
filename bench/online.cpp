// One analytics event sent through the online-services client and stored by the embedded
// backend, beside one plain GET on loopback through the web layer to the same backend.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BaselineRatio.h"
#include "ostrel/platform/backend/BackendClient.h"
#include "ostrel/platform/backend/BackendServer.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/services/AnalyticsService.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "ostrel/platform/web/WebService.h"

using namespace Ostrel;

namespace {

// The id and token go both to the server's options and to the client's endpoint, so the two sides
// agree.
constexpr const char* ClientId = "abcdefghij01234567";
constexpr const char* Token = "B3nchB3nchB3nchB3nchB3nchB3nchB3nchB3nch";

// A player and a backend server in one process, with the client side pointed at that server.
struct World {
    World() : folder(std::filesystem::temp_directory_path() / "ostrel-bench-online"), player(Options()) {
        BackendOptions options;
        options.dataFolder = folder / "Backend";
        options.clientId = ClientId;
        options.clientToken = Token;
        backend = std::make_unique<BackendServer>(std::move(options));
        BackendEndpoint::Current().Configure("", {ClientId, Token});
        // Comes after the server is made, since the address is asked from the running server.
        BackendEndpoint::Current().SetEmbeddedAddress(backend->Address());
    }
    ~World() {
        // The server goes first, so that it is no longer using its data folder when the folder is
        // removed.
        backend.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Called while the player member is being initialized, so the proxy setting and the emptied
    // folder are in place before the player exists. The no_proxy value "*" exempts every host for
    // HTTP libraries that honour it, such as curl.
    PlayerOptions Options() {
        ::setenv("no_proxy", "*", 1);
        std::filesystem::remove_all(folder);
        PlayerOptions o;
        o.persistentDataPath = (folder / "data").string();
        return o;
    }
    template <class T>
    void Await(Task<T>& task) {
        while (!task.IsCompleted()) player.Tick();
    }

    std::filesystem::path folder;
    Player player;
    std::unique_ptr<BackendServer> backend;
};

// Each iteration sends one event and waits for its flush, so events are not batched.
// Initialization is finished before timing starts.
void BM_AnalyticsEventStored(benchmark::State& state) {
    World world;
    Task<> init = OnlineServices::InitializeAsync();
    world.Await(init);
    AnalyticsService& analytics = OnlineServices::Analytics();
    for (auto _ : state) {
        analytics.CustomData("lv", {{"waitJump", 1}, {"WHit0", 1}, {"WHit1", 1}});
        Task<> stored = analytics.Flush();
        world.Await(stored);
        stored.Result();
    }
}
// The waiting depends on more than this thread's CPU time, so wall time is measured. This also
// adds /real_time to the name, which main has to spell out.
BENCHMARK(BM_AnalyticsEventStored)->UseRealTime();

// Waits by ticking the player just as the event benchmark does, so both figures carry the same
// kind of frame cost.
void BM_Baseline_LoopbackRequest(benchmark::State& state) {
    World world;
    WebClient& client = WebService::Current().Client();
    const std::string url = world.backend->Address() + "/v1/health";
    for (auto _ : state) {
        const auto request = client.Send(WebRequest::Get(url));
        while (!request->IsDone()) world.player.Tick();
        if (request->Result() != WebResult::Success) state.SkipWithError(request->Error().c_str());
    }
}
BENCHMARK(BM_Baseline_LoopbackRequest)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(
        argc, argv, {{"BM_AnalyticsEventStored/real_time", "BM_Baseline_LoopbackRequest/real_time", 3.0}});
}
