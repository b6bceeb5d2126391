#include "samples/HotUpdate/GameEntry.h"

#include "platform/engine/Log.h"
#include "samples/HotUpdate/SampleGameMgr.h"
#include "sound/SoundMgr.h"

OSTREL_REGISTER_TYPE(HotUpdate::GameEntry);

namespace HotUpdate {

void GameEntry::OnFirstFrame() {
    Ostrel::Log::Info("play logic started");
    if (const auto sound = SoundMgr::Instance()) sound->PlayBGM("HomeBGM", false);
    // Last: the game manager's start-up switches the engine log off for the rest of the run.
    if (const auto manager = GetComponent<SampleGameMgr>()) manager->Begin();
}

}  // namespace HotUpdate
