#pragma once

#include <concepts>
#include <functional>
#include <utility>
#include <vector>

#include "ostrel/platform/engine/Button.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/InterfaceRef.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Text.h"
#include "ostrel/platform/engine/Transform.h"
#include "ostrel/platform/tween/Tween.h"
#include "ostrel/ui/core/BaseWindowComponent.h"
#include "ostrel/ui/core/IWindowListener.h"
#include "ostrel/ui/core/UIWindowContextData.h"
#include "ostrel/ui/core/UIWindowProperty.h"

namespace Game::UI::Core {
template <class T>
class BaseUIManager;
}

namespace Game::UI {

// The abstract base of every window: one instance per window class, created and driven by the
// window manager. It forwards the engine's callbacks to its own hooks, wires the buttons under
// it to one click router, keeps its showing and lock flags, its mask image and its listeners.
//
//   class ShopWindow : public Game::UI::BaseWindow {
//       OSTREL_OBJECT(ShopWindow, Game::UI::BaseWindow)
//   protected:
//       void OnInitProperty(UIWindowProperty& property) override { property.bgMaskMode = ...; }
//       void OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>& go) override { ... }
//   };
//   OSTREL_REGISTER_TYPE(ShopWindow);   // its template is keyed "ShopWindow"
class BaseWindow : public Core::BaseWindowComponent {
    OSTREL_OBJECT(BaseWindow, Core::BaseWindowComponent)

public:
    const UIWindowProperty& WindowProperty() const { return m_WindowProperty; }
    UIWindowProperty& WindowProperty() { return m_WindowProperty; }
    bool IsShowing() const { return m_IsShowing; }
    bool IsLock() const { return m_IsLock; }
    int MinPanelDepth() const { return minPanelDepth_; }
    bool HasColliderBg() const { return static_cast<bool>(m_BgMaskObj); }
    const Ostrel::Ref<Ostrel::Image>& BgMaskImage() const { return m_BgMaskObj; }

    // Hiding and closing go through the window manager and do nothing without one.
    // Hide(): an animated hide unless the window is locked.
    void Hide();
    template <std::same_as<bool> B>
    void Hide(B animate) {
        HideThroughManager(animate, nullptr);
    }
    void Hide(std::function<void()> onComplete) { HideThroughManager(true, std::move(onComplete)); }
    // Animated: a hide whose completion destroys the window; else destroyed at once, no hide step.
    virtual void Close(bool animate = true);

    void Lock() { m_IsLock = true; }
    void UnLock() { m_IsLock = false; }

protected:
    BaseWindow() = default;

    // Hooks for window classes, in their slot order.
    virtual bool IsOnlyShow() const { return false; }
    virtual void OnInitProperty(UIWindowProperty& property) = 0;
    virtual void OnInit() {}
    virtual void OnInitEnd() {}
    virtual void OnAddBgMask(const Ostrel::Ref<Ostrel::SceneObject>&) {}
    virtual void OnBeforeShow(const UIWindowContextData::Ptr&) {}
    virtual void OnShow(const UIWindowContextData::Ptr&) {}
    virtual void OnAfterShow(const UIWindowContextData::Ptr&) {}
    virtual void OnBeforeHide(const UIWindowContextData::Ptr&) {}
    virtual void OnHide(const UIWindowContextData::Ptr&) {}
    virtual void OnAfterHide(const UIWindowContextData::Ptr&) {}
    // Plays "UI_Click" through the sound manager.
    virtual void OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>& go);
    virtual void OnClickBgMask() {}
    virtual void OnResetWindow(const UIWindowContextData::Ptr&) {}
    virtual void OnInputKeyUpdate() {}
    virtual void OnAndroidBackDown() {}
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDestroyWindow() {}

    // A button made after the start callback: routed with its object as it is at click time.
    void AddBtn(const Ostrel::Ref<Ostrel::Button>& b);
    // Punches the icon's scale (strength 2, rising to 5 while punches overlap) and flashes the
    // text red three times.
    void ScaleUpIcon(const Ostrel::Ref<Ostrel::Transform>& tarIcon, const Ostrel::Ref<Ostrel::Text>& t);

    // Engine callbacks forwarded to the hooks.
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnFrameEnd() override;
    void OnDestroy() override;

    // Steps the window manager drives.
    void Init();
    void InitEnd();
    void BeforeShow(const UIWindowContextData::Ptr& showData);
    void _Internal_OnShow(const UIWindowContextData::Ptr& showData);
    void AfterShow(const UIWindowContextData::Ptr& showData);
    void BeforeHide(const UIWindowContextData::Ptr& hideData);
    void _Internal_OnHide(const UIWindowContextData::Ptr& hideData);
    void AfterHide(const UIWindowContextData::Ptr& hideData);
    void AfterAddBgMask(const Ostrel::Ref<Ostrel::SceneObject>& bgMaskGo);
    void ResetWindow(const UIWindowContextData::Ptr& data);
    void InputKeyUpdate();
    void SetMinPanelDepth(int depth) { minPanelDepth_ = depth; }

    UIWindowProperty m_WindowProperty;
    bool m_IsShowing = false;
    bool m_IsLock = false;
    Ostrel::Ref<Ostrel::Image> m_BgMaskObj;
    std::vector<Ostrel::InterfaceRef<IWindowListener>> m_WindowListenerList;
    Ostrel::Tween scaleUpTweener;

private:
    template <class T>
    friend class Core::BaseUIManager;
    friend struct BaseWindowTestAccess;

    void HideThroughManager(bool animate, std::function<void()> onComplete);
    void WireButtons();
    void Listen(const Ostrel::Ref<Ostrel::Button>& button, std::function<void()> listener);
    void _OnButtonClick(const Ostrel::Ref<Ostrel::SceneObject>& go);
    // One show or hide step: the hook, then each listener, in one guard that logs the message.
    template <class Hook, class Each>
    void GuardedStep(Hook&& hook, Each&& each);

    int minPanelDepth_ = 0;
    int scaleUpCount = 2;
    // The manager's: the completion of a hide whose exit has not completed it yet, the number of
    // shows begun, and whether the manager is destroying the window.
    std::function<void()> pendingHide_;
    unsigned showsBegun_ = 0;
    bool destroying_ = false;
    std::vector<std::pair<Ostrel::Ref<Ostrel::Button>, int>> wiredButtons_;
};

}  // namespace Game::UI
