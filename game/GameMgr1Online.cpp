// The game manager's steps that speak to the online services: the login, the remote
// version gate and the cloud-save upload.

#include "foundation/Debugger.h"
#include "game/GameMgr1.h"
#include "platform/engine/EngineError.h"

namespace ForAOT {

Ostrel::Task<bool> GameMgr1::LogIn() {
    throw Ostrel::EngineError("the game-platform login is not built yet");
    co_return false;
}

Ostrel::Task<bool> GameMgr1::GetConfig() {
    try {
        throw Ostrel::EngineError("the remote-configuration service is not built yet");
    } catch (const std::exception& e) {
        Debugger::LogError(e.what());
        co_return false;
    }
}

Ostrel::Task<> GameMgr1::UploadData() {
    throw Ostrel::EngineError("the game platform's cloud save is not built yet");
    co_return;
}

}  // namespace ForAOT
