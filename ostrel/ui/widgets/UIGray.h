#pragma once

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Shader.h"

// Turns the UI under its object gray and back: its first use gives every active graphic one
// shared material made from the "UIGrayShader" content, whose "_UIGray" switch it then flips
// (1 gray, -1 normal).
class UIGray : public Ostrel::Component {
    OSTREL_OBJECT(UIGray, Ostrel::Component)

public:
    UIGray() = default;

    // Completes at once, unless this is the widget's first call and the shader is still to load.
    Ostrel::Task<> SetIsGray(bool isGray);

private:
    inline static const int uiGrayID = Ostrel::Shader::PropertyToID("_UIGray");

    bool hasSetGrayMat = false;
    // While the first call waits for the shader, later calls only leave the state they ask
    // for here; the latest one is applied once the material exists.
    bool waitingForGrayMat = false;
    bool requestedGray = false;
};
