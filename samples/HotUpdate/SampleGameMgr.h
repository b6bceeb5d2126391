#pragma once

#include "ostrel/game/GameMgr1.h"

namespace HotUpdate {

// The sample's game manager: supplies the player data that the save step writes; the entry
// starts it.
class SampleGameMgr : public ForAOT::GameMgr1 {
    OSTREL_OBJECT(SampleGameMgr, ForAOT::GameMgr1)

public:
    SampleGameMgr();

    // Runs the start-up, asks for a first save and takes the network time.
    void Begin();

private:
    int saves = 0;
};

}  // namespace HotUpdate
