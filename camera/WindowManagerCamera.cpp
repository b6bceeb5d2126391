#include "camera/WindowManagerCamera.h"

#include "platform/engine/EngineError.h"

// Not linked to the window manager yet: there is no window manager to ask.
Ostrel::Ref<Ostrel::Camera> WindowManagerUICamera() {
    throw Ostrel::NullReferenceError("CameraManager: no window manager");
}
