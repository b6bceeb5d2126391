#include "ostrel/platform/backend/BackendClient.h"

#include <memory>
#include <sstream>
#include <utility>

#include "ostrel/platform/async/AbandonUnlessCompleted.h"
#include "ostrel/platform/backend/BackendProtocol.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/JsonNesting.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/web/WebService.h"

namespace Ostrel {
namespace {

std::string Seconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

std::string Failure(const std::string& what, const std::string& address, const WebOperation& call) {
    switch (call.Result()) {
        case WebResult::ConnectionError:
            if (call.Error().starts_with("Request timed out"))
                return what + " failed: no answer from the backend within " + Seconds(call.Request().timeLimitSeconds) +
                       " s";
            return what + " failed: cannot reach the backend at " + address + " (" + call.Error() + ")";
        case WebResult::ProtocolError: {
            const std::string text = call.Text();
            const nlohmann::json body =
                NestsDeeperThan(text) ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
            std::string reason = body.is_object() && body.contains("error") && body["error"].is_string()
                                     ? body["error"].get<std::string>()
                                     : std::string("no reason given");
            return what + " failed: the backend refused it (" + std::to_string(call.ResponseCode()) + "): " + reason;
        }
        default: return what + " failed: the backend's answer could not be read (" + call.Error() + ")";
    }
}

}  // namespace

BackendEndpoint& BackendEndpoint::Current() { return Player::Current().Service<BackendEndpoint>(); }

void BackendEndpoint::Configure(std::string address, BackendCredentials given, double seconds) {
    configured_ = std::move(address);
    credentials_ = std::move(given);
    timeLimitSeconds_ = seconds;
}

std::string BackendEndpoint::Address() const {
    if (!configured_.empty()) return configured_;
    if (embedded_.empty()) throw OnlineError("no backend address: none is configured and no embedded backend runs");
    return embedded_;
}

std::string Redact(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "<redacted>");
    return text;
}

Task<nlohmann::json> CallBackend(std::string what, std::string address, std::string operation, nlohmann::json body,
                                 const BackendCredentials& credentials) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    WebRequest request =
        WebRequest::Post(address + BackendProtocol::PathPrefix + operation, body.dump(), BackendProtocol::JsonType);
    request.timeLimitSeconds = BackendEndpoint::Current().TimeLimitSeconds();
    request.maxRedirects = 0;
    request.maxBodySize = 4u << 20;
    request.AddHeader(BackendProtocol::ClientIdHeader, credentials.clientId);
    request.AddHeader(BackendProtocol::AuthorizationHeader, BackendProtocol::BearerPrefix + credentials.clientToken);
    request.AddHeader(BackendProtocol::DeviceHeader, Application::DeviceUniqueIdentifier());

    auto pending = std::make_shared<AbandonUnlessCompleted<nlohmann::json>>();
    const Task<nlohmann::json> answer = pending->completion.GetTask();
    const std::shared_ptr<WebOperation> call = WebService::Current().Client().Send(std::move(request));
    call->OnCompleted([pending, what = std::move(what), address, token = credentials.clientToken](WebOperation& done) {
        if (done.Result() != WebResult::Success) {
            const int status = done.Result() == WebResult::ProtocolError ? static_cast<int>(done.ResponseCode()) : 0;
            pending->completion.SetException(
                std::make_exception_ptr(OnlineError(Redact(Failure(what, address, done), token), status)));
            return;
        }
        const std::string text = done.Text();
        // Copying a document nested this deep would take the whole stack.
        if (NestsDeeperThan(text)) {
            pending->completion.SetException(
                std::make_exception_ptr(OnlineError(what + " failed: the backend's answer nests deeper than " +
                                                    std::to_string(MaxJsonNesting) + " levels")));
            return;
        }
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            pending->completion.SetException(
                std::make_exception_ptr(OnlineError(what + " failed: the backend's answer is not a JSON object")));
            return;
        }
        pending->completion.SetResult(std::move(parsed));
    });
    return answer;
}

std::string RequiredText(const nlohmann::json& answer, const char* key, const std::string& what) {
    if (!answer.contains(key) || !answer[key].is_string())
        throw OnlineError(what + " failed: the backend's answer has no \"" + key + "\"");
    return answer[key].get<std::string>();
}

}  // namespace Ostrel
