#pragma once

#include <functional>

#include "ostrel/platform/async/Task.h"
#include "ostrel/ui/core/UIWindowContextData.h"

namespace Game::UI {

// Windows that animate their entry and exit. Each animation must invoke onComplete exactly
// once; the window manager awaits the returned task before it goes on. One that throws leaves
// the window registered as shown and unlocked, where a hide or hide-all still reaches it.
class IWindowAnimation {
public:
    virtual ~IWindowAnimation() = default;
    virtual Ostrel::Task<> EnterAnimation(UIWindowContextData::Ptr showData, std::function<void()> onComplete) = 0;
    virtual Ostrel::Task<> ExitAnimation(UIWindowContextData::Ptr hideData, std::function<void()> onComplete) = 0;
};

}  // namespace Game::UI
