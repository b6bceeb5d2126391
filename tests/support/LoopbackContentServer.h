#pragma once

// Needs cpp-httplib: link the test program with PkgConfig::HTTPLIB.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Ostrel::Testing {

// A loopback content server on a free port. Paths under "/drop/" send half the body and
// cut the connection; under "/endless/" the body never ends; under "/silent/" the
// connection is accepted and never answered. SetDelay makes every answer late, like a
// server far away.
class ContentServer {
public:
    ContentServer() {
        // One request per connection: a connection kept alive would hold up the server's
        // shutdown for the whole keep-alive timeout.
        server.set_keep_alive_max_count(1);
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            std::string path = req.matches[1];
            if (path.rfind("silent/", 0) == 0) {
                std::unique_lock lock(mutex);
                stopped.wait(lock, [this] { return stopping.load(); });
                return;
            }
            if (path.rfind("endless/", 0) == 0) {
                res.set_chunked_content_provider("application/octet-stream",
                                                 [this](std::size_t, httplib::DataSink& sink) {
                                                     const std::string chunk(65536, 'x');
                                                     return !stopping.load() && sink.write(chunk.data(), chunk.size());
                                                 });
                return;
            }
            const bool drop = path.rfind("drop/", 0) == 0;
            std::string body;
            {
                std::lock_guard lock(mutex);
                const auto it = files.find(drop ? path.substr(5) : path);
                if (it == files.end()) {
                    res.status = 404;
                    return;
                }
                body = it->second;
            }
            if (!drop) {
                res.set_content(body, "application/octet-stream");
                return;
            }
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // cut the connection mid-file
                                         sink.write(body.data(), body.size() / 2);
                                         return true;
                                     });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ContentServer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        stopped.notify_all();
        server.stop();
        thread.join();
    }
    void Put(const std::string& path, const std::string& body) {
        std::lock_guard lock(mutex);
        files[path] = body;
    }
    void Put(const std::string& path, const std::vector<std::uint8_t>& body) {
        Put(path, std::string(body.begin(), body.end()));
    }
    void SetDelay(std::chrono::milliseconds delay) { delayMs = static_cast<int>(delay.count()); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port); }

    std::atomic<int> requests{0};

private:
    std::atomic<int> delayMs{0};
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable stopped;
    std::atomic<bool> stopping{false};
    std::map<std::string, std::string> files;
};

}  // namespace Ostrel::Testing
