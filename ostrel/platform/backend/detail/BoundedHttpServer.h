#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "ostrel/platform/backend/BackendLimits.h"

namespace Ostrel {

// cpp-httplib's server with every request held to BackendLimits, the connection closed after
// a refusal. Answers to requests that httplib itself refuses carry an error text too.
class BoundedHttpServer : public httplib::Server {
public:
    // Gives an error answer its body from the reason.
    using ErrorBody = std::function<void(httplib::Response& response, const std::string& reason)>;

    BoundedHttpServer(BackendLimits limits, ErrorBody errorBody);

    const BackendLimits& Limits() const { return limits_; }
    bool Stopping() const { return svr_sock_ == INVALID_SOCKET; }
    // httplib listens with a backlog of 5: a burst of connections would see SYNs dropped
    // and retried a second later. Call after binding.
    void WidenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;

    BackendLimits limits_;
    ErrorBody errorBody_;
};

}  // namespace Ostrel
