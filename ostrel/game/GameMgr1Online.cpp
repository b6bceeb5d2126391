// The game manager's steps that speak to the online services: the login, the remote
// version gate and the cloud-save upload.

#include <chrono>
#include <exception>

#include "ostrel/foundation/Debugger.h"
#include "ostrel/foundation/Structs.h"
#include "ostrel/game/GameMgr1.h"
#include "ostrel/game/Login1.h"
#include "ostrel/platform/gamesdk/TapCloud.h"
#include "ostrel/platform/services/OnlineServices.h"
#include "ostrel/platform/services/RemoteConfigService.h"

namespace ForAOT {
namespace {

constexpr const char* MinVersionKey = "MinVersion_CNTapTap";
constexpr long long MissingMinVersion = 111;

// The device's local time as the platform's clock type.
std::chrono::system_clock::time_point DeviceNow() {
    const Ostrel::DateTime unixEpoch(1970, 1, 1);
    const auto ticks = (Ostrel::DateTime::Now().ToUniversalTime() - unixEpoch).Ticks();
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(ticks)));
}

}  // namespace

Ostrel::Task<bool> GameMgr1::LogIn() { return Login1::Instance().PlayerLogin(); }

Ostrel::Task<bool> GameMgr1::GetConfig() {
    try {
        const Ostrel::RuntimeConfig config =
            co_await Ostrel::OnlineServices::RemoteConfig().FetchConfigsAsync(userAttributes{}, appAttributes{});
        const long long minimum = config.GetInt(MinVersionKey, MissingMinVersion);
        report_.minVersion = minimum;
        report_.versionCode = curCode;
        co_return curCode >= minimum;
    } catch (const std::exception& e) {
        report_.versionGateError = e.what();
        Debugger::LogError(e.what());
    }
    co_return false;
}

Ostrel::Task<> GameMgr1::UploadData() {
    Ostrel::TapCloudSaveRecord record;
    record.name = "pd";
    record.summary = "pd";
    record.modifiedAt = DeviceNow();
    record.gameFilePath = "";
    co_await Ostrel::TapCloud::Save(std::move(record));
}

}  // namespace ForAOT
