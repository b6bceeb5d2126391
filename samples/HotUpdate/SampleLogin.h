#pragma once

namespace HotUpdate {

// Logs the player in (until the game manager's start-up does) and writes the outcome; a
// deployment without a client id skips it.
void StartLogin();

}  // namespace HotUpdate
