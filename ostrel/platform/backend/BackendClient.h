#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/EngineError.h"

namespace Ostrel {

class Player;

// A call of an online client that did not succeed: the backend could not be reached, did not
// answer in time, refused the call or answered something unreadable. The message says what
// was asked and why it failed; it never carries the client token.
class OnlineError : public EngineError {
public:
    OnlineError(std::string message, int status = 0) : EngineError(std::move(message)), status_(status) {}
    // The backend's HTTP status when it refused the call, else 0.
    int Status() const noexcept { return status_; }

private:
    int status_;
};

struct BackendCredentials {
    std::string clientId;
    std::string clientToken;
};

// How the online clients of one player reach the backend: its address (or, while that is
// empty, the embedded backend that the player started), the game's credentials and the time
// limit of one call. Whoever starts the player configures it from the deployment settings;
// the platform itself reads none.
class BackendEndpoint {
public:
    static constexpr double DefaultTimeLimitSeconds = 5.0;

    explicit BackendEndpoint(Player&) {}
    static BackendEndpoint& Current();

    void Configure(std::string address, BackendCredentials credentials,
                   double timeLimitSeconds = DefaultTimeLimitSeconds);
    void SetEmbeddedAddress(std::string address) { embedded_ = std::move(address); }
    void SetTimeLimit(double seconds) { timeLimitSeconds_ = seconds; }

    // The configured address, else the embedded one; OnlineError when there is neither.
    std::string Address() const;
    // address itself when not empty, else Address().
    std::string Resolve(const std::string& address) const { return address.empty() ? Address() : address; }
    const BackendCredentials& Credentials() const { return credentials_; }
    double TimeLimitSeconds() const { return timeLimitSeconds_; }

private:
    std::string configured_;
    std::string embedded_;
    BackendCredentials credentials_;
    double timeLimitSeconds_ = DefaultTimeLimitSeconds;
};

// One call to the backend at address: POSTs body to the operation and answers the JSON object
// it sends back. Completes in the async phase, within the endpoint's time limit. Fails with an
// OnlineError that begins with what.
Task<nlohmann::json> CallBackend(std::string what, std::string address, std::string operation, nlohmann::json body,
                                 const BackendCredentials& credentials);

// The text field key of a backend answer; an OnlineError beginning with what when it is absent
// or not a text.
std::string RequiredText(const nlohmann::json& answer, const char* key, const std::string& what);

// text with every occurrence of secret replaced by "<redacted>".
std::string Redact(std::string text, const std::string& secret);

}  // namespace Ostrel
