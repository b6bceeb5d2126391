#pragma once

namespace HotUpdate {

// Logs the player in (until the game manager's start-up does) and writes the outcome.
void StartLogin();

}  // namespace HotUpdate
