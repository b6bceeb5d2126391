#include "samples/HotUpdate/GameEntry.h"

#include "platform/engine/Log.h"

OSTREL_REGISTER_TYPE(HotUpdate::GameEntry);

namespace HotUpdate {

void GameEntry::OnStart() { Ostrel::Log::Info("play logic started"); }

}  // namespace HotUpdate
