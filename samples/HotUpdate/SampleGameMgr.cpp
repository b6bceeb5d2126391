#include "samples/HotUpdate/SampleGameMgr.h"

#include <string>

#include "ostrel/foundation/GameInfo.h"

OSTREL_REGISTER_TYPE(HotUpdate::SampleGameMgr);

namespace HotUpdate {

SampleGameMgr::SampleGameMgr() {
    // Saved under the name the start-up reads, so that the next run finds it.
    playerDataFileName = GameInfo::playerDataFName;
    playerDataText = [this] { return "{\"saves\":" + std::to_string(++saves) + "}"; };
}

void SampleGameMgr::Begin() {
    OnInit1();
    SavePlayerDataRequest();
    GetNetDateTime().Forget();
}

}  // namespace HotUpdate
