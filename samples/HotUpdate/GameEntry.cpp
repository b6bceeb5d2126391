#include "samples/HotUpdate/GameEntry.h"

#include "platform/engine/Log.h"
#include "samples/HotUpdate/SampleLogin.h"
#include "sound/SoundMgr.h"

OSTREL_REGISTER_TYPE(HotUpdate::GameEntry);

namespace HotUpdate {

void GameEntry::OnFirstFrame() {
    Ostrel::Log::Info("play logic started");
    if (const auto sound = SoundMgr::Instance()) sound->PlayBGM("HomeBGM", false);
    StartLogin();
}

}  // namespace HotUpdate
