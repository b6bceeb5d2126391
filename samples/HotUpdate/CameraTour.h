#pragma once

#include "ostrel/platform/async/Task.h"

namespace HotUpdate {

// Brings up the camera rig, follows a target and publishes the visible-area bounds, moves
// the camera up and to the top, and shakes it, logging each step.
Ostrel::Task<> RunCameraTour();

}  // namespace HotUpdate
