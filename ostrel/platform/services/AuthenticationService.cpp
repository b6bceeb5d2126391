/*
 * Signs the player in through the backend and keeps the session it answers, which the name calls
 * here and the other services attach to their requests. Sign-in comes first: while the session is
 * empty, Session throws and the request is never sent.
 */
#include "ostrel/platform/services/AuthenticationService.h"

#include "ostrel/platform/services/OnlineServices.h"

namespace Ostrel {
const std::string& AuthenticationService::Session(const char* service) const {
    if (session_.empty()) throw OnlineError(std::string(service) + ": no player is signed in");
    return session_;
}

Task<> AuthenticationService::SignInAnonymouslyAsync(SignInOptions) {
    const std::string what = "Anonymous sign-in";
    const nlohmann::json answer = co_await services_.Call(what, "services/auth/sign-in", nlohmann::json::object());
    // Both texts are read before playerId_ changes, and session_ is assigned only from a completed
    // read, so a throw from either read leaves an earlier sign-in as it was.
    const std::string id = RequiredText(answer, "playerId", what);
    session_ = RequiredText(answer, "session", what);
    playerId_ = id;
}

void AuthenticationService::SignOut() {
    session_.clear();
    playerId_.clear();
}

Task<std::string> AuthenticationService::GetPlayerNameAsync() {
    const std::string what = "Player name query";
    nlohmann::json body;
    body["session"] = Session(what.c_str());
    const nlohmann::json answer = co_await services_.Call(what, "services/auth/name", std::move(body));
    co_return RequiredText(answer, "name", what);
}

Task<std::string> AuthenticationService::UpdatePlayerNameAsync(std::string name) {
    const std::string what = "Player name update";
    nlohmann::json body;
    body["session"] = Session(what.c_str());
    body["name"] = name;
    const nlohmann::json answer = co_await services_.Call(what, "services/auth/update-name", std::move(body));
    co_return RequiredText(answer, "name", what);
}

}  // namespace Ostrel
