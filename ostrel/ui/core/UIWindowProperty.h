#pragma once

#include "ostrel/ui/core/UIWindowBgMaskMode.h"
#include "ostrel/ui/core/UIWindowType.h"

namespace Game::UI {

// Per-window settings, filled by each window class's OnInitProperty hook; the window manager
// reads them when it places, orders, masks, picks the top window and hides or destroys all.
class UIWindowProperty {
public:
    UIWindowType windowType = UIWindowType::Normal;
    UIWindowBgMaskMode bgMaskMode = UIWindowBgMaskMode::None;
    float bgMaskAlpha = 0.8f;
    bool dontDestroy = false;
    bool allowBecomeTopWindow = true;
};

}  // namespace Game::UI
