#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ostrel/platform/backend/BackendBehaviour.h"
#include "ostrel/platform/backend/BackendLimits.h"
#include "ostrel/platform/backend/BackendStore.h"

namespace Ostrel {

class BoundedHttpServer;

struct BackendOptions {
    // State files (and, unless named otherwise, "behaviour.json") live here.
    std::filesystem::path dataFolder;
    std::filesystem::path behaviourFile;
    // The game's credentials; a backend without a token refuses every call.
    std::string clientId;
    std::string clientToken;
    // A numeric IPv4 address, bound as it is written (no name is looked up).
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    // One line per call (method, path, status), control characters escaped; never a header
    // or a body.
    std::function<void(std::string_view)> log;
    // Problems with the files of the data folder met while running (a refused behaviour
    // file), one line each naming the file, from whichever thread meets them; none: the
    // engine's standard-output log, as a warning.
    std::function<void(std::string_view)> warn;
    BackendLimits limits;
    // Keeps every call in memory for Journal() (tests); off, memory does not grow with calls.
    bool keepJournal = false;
};

// One call as the backend received it: the operation and its JSON body (credentials travel
// in headers and are never kept).
struct BackendCall {
    std::string operation;
    nlohmann::json body;
};

// The local backend of the game platform and the online services: an HTTP server on its own
// threads, answering the calls of BackendProtocol from a BackendStore, as the behaviour file
// scripts. Every answer carries a Date header; every request is held to the options' limits.
// Stops when destroyed.
class BackendServer {
public:
    // Opens the store and starts listening; throws BackendStoreError or std::runtime_error.
    explicit BackendServer(BackendOptions options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    int Port() const { return port_; }
    // "http://host:port", for the clients' backend address.
    std::string Address() const;

    BackendBehaviour& Behaviour() { return behaviour_; }
    BackendStore& Store() { return store_; }
    // Every call received so far, in order, when the options keep a journal.
    std::vector<BackendCall> Journal() const;

    void Stop();

private:
    using Handler = std::function<nlohmann::json(const nlohmann::json& body, const std::string& device)>;
    void Route(const std::string& operation, Handler handler);
    void AddRoutes();
    bool Accepts(std::string_view clientId, std::string_view authorization) const;
    bool Sleep(int milliseconds) const;
    nlohmann::json Session(const nlohmann::json& body);
    nlohmann::json TapAccount(const nlohmann::json& body);

    BackendOptions options_;
    BackendStore store_;
    BackendBehaviour behaviour_;
    std::unique_ptr<BoundedHttpServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex journalMutex_;
    std::vector<BackendCall> journal_;
};

}  // namespace Ostrel
