#pragma once

#include <chrono>
#include <string>

#include "ostrel/platform/async/Task.h"

namespace Ostrel {

// The platform's cloud user of the logged-in player.
struct TapCloudUser {
    std::string objectId;
    std::string openId;
    std::string nickname;
};

// One cloud-save record. The game file is named, not uploaded: the backend keeps the path.
struct TapCloudSaveRecord {
    std::string name;
    std::string summary;
    std::chrono::system_clock::time_point modifiedAt;
    std::string gameFilePath;
};

struct TapCloudSaveResult {
    std::string objectId;
};

// The platform's cloud: the current user and cloud saves. Needs a logged-in player.
class TapCloud {
public:
    static Task<TapCloudUser> GetCurrentUser();
    static Task<TapCloudSaveResult> Save(TapCloudSaveRecord record);
};

}  // namespace Ostrel
