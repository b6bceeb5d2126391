#pragma once

#include "ostrel/platform/engine/Ref.h"
#include "ostrel/ui/core/UIWindowContextData.h"

namespace Game::UI {

class BaseWindow;

// Components under a window that follow its life cycle. The window collects them once, at
// its set-up, and calls each after its own matching hook, with the same context data.
class IWindowListener {
public:
    virtual ~IWindowListener() = default;

    // The owning window, set by the window right before OnWindowInit.
    virtual Ostrel::Ref<BaseWindow> window() const = 0;
    virtual void window(const Ostrel::Ref<BaseWindow>& value) = 0;

    virtual void OnWindowInit() = 0;
    virtual void OnWindowInitEnd() = 0;
    virtual void OnWindowBeforeShow(const UIWindowContextData::Ptr& showData) = 0;
    virtual void OnWindowShow(const UIWindowContextData::Ptr& showData) = 0;
    virtual void OnWindowAfterShow(const UIWindowContextData::Ptr& showData) = 0;
    virtual void OnWindowBeforeHide(const UIWindowContextData::Ptr& hideData) = 0;
    virtual void OnWindowHide(const UIWindowContextData::Ptr& hideData) = 0;
    virtual void OnWindowAfterHide(const UIWindowContextData::Ptr& hideData) = 0;
    virtual void OnWindowReset(const UIWindowContextData::Ptr& data) = 0;
};

}  // namespace Game::UI
