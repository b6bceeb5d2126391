// 100 small GET requests to a loopback server through the web client, polled as the player
// loop polls it, beside the same requests made through libcurl's multi interface directly.
// Both send them in waves of four: the server's listen backlog is five.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BaselineRatio.h"
#include "ostrel/platform/web/WebClient.h"

namespace {

constexpr int RequestCount = 100;
constexpr int Wave = 4;

// A loopback server answering /small with 1 KiB, for the whole program.
class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection: kept-alive connections would hold every server thread.
        server.set_keep_alive_max_count(1);
        server.Get("/small", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(1024, 'x'), "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/small"; }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

LoopbackServer& Server() {
    static LoopbackServer server;
    return server;
}

void BM_WebClientRequests(benchmark::State& state) {
    const std::string url = Server().Url();
    Ostrel::WebClient client;
    std::vector<std::shared_ptr<Ostrel::WebOperation>> operations;
    operations.reserve(RequestCount);
    for (auto _ : state) {
        for (int sent = 0; sent < RequestCount; sent += Wave) {
            for (int i = 0; i < Wave; ++i) operations.push_back(client.Send(Ostrel::WebRequest::Get(url)));
            while (client.PendingCount() > 0) {
                client.WaitForActivity(std::chrono::steady_clock::now() + std::chrono::seconds(1));
                client.Poll();
            }
        }
        for (const auto& operation : operations) {
            if (operation->Result() != Ostrel::WebResult::Success || operation->Data().size() != 1024) {
                std::fprintf(stderr, "request failed: %s (%ld)\n", operation->Error().c_str(),
                             operation->ResponseCode());
                state.SkipWithError("a request failed");
            }
        }
        operations.clear();
    }
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The same work by hand: one multi handle kept (its connections reused), an easy handle per
// request with its body buffer, run until every transfer is done.
void BM_Baseline_CurlMulti(benchmark::State& state) {
    const std::string url = Server().Url();
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> easies(RequestCount);
    std::vector<std::string> bodies(RequestCount);
    for (auto _ : state) {
        for (int sent = 0; sent < RequestCount; sent += Wave) {
            for (int i = 0; i < Wave; ++i) {
                const auto k = static_cast<std::size_t>(sent + i);
                CURL* easy = curl_easy_init();
                bodies[k].clear();
                curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&bodies[k]));
                curl_multi_add_handle(multi, easy);
                easies[k] = easy;
            }
            int running = 1;
            while (running > 0) {
                curl_multi_perform(multi, &running);
                if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK)
                    state.SkipWithError("a request failed");
            }
        }
        for (std::size_t i = 0; i < easies.size(); ++i) {
            if (bodies[i].size() != 1024) state.SkipWithError("a body is short");
            curl_multi_remove_handle(multi, easies[i]);
            curl_easy_cleanup(easies[i]);
        }
    }
    curl_multi_cleanup(multi);
}

BENCHMARK(BM_WebClientRequests)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Baseline_CurlMulti)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Loopback traffic must never go through a proxy from the environment.
    ::setenv("no_proxy", "*", 1);
    ::setenv("NO_PROXY", "*", 1);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int rc = OstrelBench::RunWithRatios(
        argc, argv, {{"BM_WebClientRequests/real_time", "BM_Baseline_CurlMulti/real_time", 1.1}});
    curl_global_cleanup();
    return rc;
}
