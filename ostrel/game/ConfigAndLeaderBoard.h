#pragma once

#include "ostrel/platform/async/RuntimeTask.h"
#include "ostrel/platform/engine/Component.h"

// Walks once through the remote configuration, one leaderboard and the player's name on the
// online services. Relies on the services being initialised and a player signed in.
class ConfigAndLeaderBoard : public Ostrel::Component {
    OSTREL_OBJECT(ConfigAndLeaderBoard, Ostrel::Component)

public:
    ConfigAndLeaderBoard() = default;

    // Completes after the seven calls; fails with the first failure, and then logs nothing.
    Ostrel::RuntimeTask ConfigAsync();
};
