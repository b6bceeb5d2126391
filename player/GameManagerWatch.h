#pragma once

#include "ostrel/game/GameMgr1.h"
#include "ostrel/game/GameMgr1Report.h"
#include "ostrel/platform/engine/Ref.h"
#include "player/PlayerConsole.h"

namespace PlayerProgram {

// Tells on the player's own lines how the game manager's start-up and network time went. The
// start-up switches the engine log off before its first step, as the game wants, so none of
// its steps reach the log; the player looks for the game manager when the log goes off and
// follows what its report says from then on.
class GameManagerWatch {
public:
    explicit GameManagerWatch(Console& console) : console_(console) {}

    // After each frame.
    void Look();

private:
    void Tell(const ForAOT::GameMgr1Report& report);

    Console& console_;
    bool logWasOn_ = true;
    Ostrel::Ref<ForAOT::GameMgr1> manager_;
    ForAOT::GameMgr1Report told_;
};

}  // namespace PlayerProgram
