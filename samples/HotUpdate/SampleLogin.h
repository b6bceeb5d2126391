#pragma once

#include "ostrel/platform/async/Task.h"

namespace HotUpdate {

// Logs the player in and writes the outcome while the engine log is still on (the game
// manager's start-up, which comes after, logs in again with the log off); a deployment
// without a client id skips it.
Ostrel::Task<> StartLogin();

}  // namespace HotUpdate
