#include "ostrel/platform/gamesdk/TapCloud.h"

#include "ostrel/platform/gamesdk/TapSdk.h"

namespace Ostrel {
namespace {

const std::string& LoggedIn(const TapSdk& sdk, const std::string& what) {
    sdk.Config();
    if (sdk.accessToken.empty()) throw TapError(what + " failed: no player is logged in");
    return sdk.accessToken;
}

}  // namespace

Task<TapCloudUser> TapCloud::GetCurrentUser() {
    const std::string what = "TapTap cloud user";
    TapSdk& sdk = TapSdk::Current();
    nlohmann::json body;
    body["accessToken"] = LoggedIn(sdk, what);
    const nlohmann::json answer = co_await sdk.Call(what, "tap/cloud-user", std::move(body));
    co_return TapCloudUser{RequiredText(answer, "objectId", what), RequiredText(answer, "openId", what),
                           RequiredText(answer, "nickname", what)};
}

Task<TapCloudSaveResult> TapCloud::Save(TapCloudSaveRecord record) {
    const std::string what = "TapTap cloud save";
    TapSdk& sdk = TapSdk::Current();
    const auto modified =
        std::chrono::duration_cast<std::chrono::milliseconds>(record.modifiedAt.time_since_epoch()).count();
    // Built field by field: a braced JSON literal inside a coroutine's await trips the compiler.
    nlohmann::json body;
    body["accessToken"] = LoggedIn(sdk, what);
    body["name"] = record.name;
    body["summary"] = record.summary;
    body["modifiedAt"] = modified;
    body["gameFilePath"] = record.gameFilePath;
    const nlohmann::json answer = co_await sdk.Call(what, "tap/cloud-save", std::move(body));
    co_return TapCloudSaveResult{RequiredText(answer, "objectId", what)};
}

}  // namespace Ostrel
