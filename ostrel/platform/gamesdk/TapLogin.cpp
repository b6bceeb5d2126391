#include "ostrel/platform/gamesdk/TapLogin.h"

#include "ostrel/platform/gamesdk/TapSdk.h"

namespace Ostrel {
namespace {

TapSdk& StartedKit() {
    TapSdk& sdk = TapSdk::Current();
    sdk.Config();
    if (sdk.loginClientId.empty()) throw TapError("TapTap login: the login kit has not been started");
    return sdk;
}

std::string OptionalField(const nlohmann::json& answer, const char* key) {
    return answer.contains(key) && answer[key].is_string() ? answer[key].get<std::string>() : std::string();
}

TapAccessToken Keep(TapSdk& sdk, const nlohmann::json& answer, const std::string& what) {
    TapAccessToken token{RequiredText(answer, "accessToken", what), RequiredText(answer, "openId", what)};
    sdk.accessToken = token.value;
    return token;
}

}  // namespace

void TapLogin::Init(const std::string& clientId) {
    TapSdk& sdk = TapSdk::Current();
    if (sdk.Config().clientId != clientId)
        throw TapError("TapTap login: the login kit's client id is not the one the SDK was started with");
    sdk.loginClientId = clientId;
}

Task<TapAccessToken> TapLogin::GetAccessToken() {
    TapSdk& sdk = StartedKit();
    const std::string what = "TapTap access token";
    const nlohmann::json answer = co_await sdk.Call(what, "tap/token", nlohmann::json::object());
    co_return Keep(sdk, answer, what);
}

Task<TapAccessToken> TapLogin::Login() {
    TapSdk& sdk = StartedKit();
    const std::string what = "TapTap login";
    const nlohmann::json answer = co_await sdk.Call(what, "tap/login", nlohmann::json::object());
    co_return Keep(sdk, answer, what);
}

Task<TapProfile> TapLogin::FetchProfile() {
    TapSdk& sdk = StartedKit();
    const std::string what = "TapTap profile";
    if (sdk.accessToken.empty()) throw TapError(what + " failed: no player is logged in");
    nlohmann::json body;
    body["accessToken"] = sdk.accessToken;
    const nlohmann::json answer = co_await sdk.Call(what, "tap/profile", std::move(body));
    TapProfile profile;
    profile.nickname = RequiredText(answer, "nickname", what);
    profile.openId = RequiredText(answer, "openId", what);
    profile.avatar = OptionalField(answer, "avatar");
    profile.unionId = OptionalField(answer, "unionId");
    profile.email = OptionalField(answer, "email");
    profile.emailVerified = answer.contains("emailVerified") && answer["emailVerified"] == true;
    co_return profile;
}

}  // namespace Ostrel
