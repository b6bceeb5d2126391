#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Ref.h"

// The UI camera that the window manager's scene object sets (its uiCam); the window
// manager is made on first use.
Ostrel::Ref<Ostrel::Camera> WindowManagerUICamera();
