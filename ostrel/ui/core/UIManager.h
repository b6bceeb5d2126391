#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Camera.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasScaler.h"
#include "ostrel/platform/engine/EventSystem.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Routine.h"
#include "ostrel/ui/core/BaseUIManager.h"

namespace Game::UI {

// The window manager: the references its scene object sets (UI root, root canvas and
// scaler, UI camera), one root object per window layer, the windows already under the UI
// root at start, and the public window operations by class (type argument or class object).
//
//   co_await UIManager::Instance()->ShowWindow<ShopWindow>();
//   UIManager::Instance()->HideWindow<ShopWindow>();
//
// Without a root canvas it refuses to make windows (with an error line) rather than leave
// copies that belong to no layer. Where the window rules would leave a window stuck, the
// manager goes further than their literal steps:
// - A window destroyed by anything but the manager counts as gone in both registries and in the
//   top-window answer; the top-window rule passes a dead entry over instead of letting it stand
//   in for, or replace, a live candidate.
// - A window the manager is destroying, or one hidden by a hide-all during its enter, is not
//   registered as shown when its enter ends.
// - A show finishes a hide whose exit task has ended but whose completion has not run yet, so
//   that the late completion cannot hide the window under the show; and a hide's end never
//   unregisters a later show of the window.
// - An enter or exit animation that throws leaves the window registered as shown and unlocked,
//   reachable by hide and hide-all; the error reaches the show's caller, or the log for a hide.
class UIManager : public Core::BaseUIManager<UIManager> {
    OSTREL_OBJECT(UIManager, Core::BaseUIManager<UIManager>)

public:
    struct WindowRootInfo {
        Ostrel::Ref<Ostrel::RectTransform> root;
        int startDepth = 0;
    };

    UIManager() = default;

    inline static bool isWidthScreen = false;

    Ostrel::Ref<Ostrel::Transform> uiRootTrans;
    Ostrel::Ref<Ostrel::Canvas> m_uiRootCanvas;
    Ostrel::Ref<Ostrel::CanvasScaler> m_uiRootCanvasScaler;
    Ostrel::Ref<Ostrel::EventSystem> eventSystem;
    Ostrel::Ref<Ostrel::Camera> uiCam;

    const Ostrel::Ref<Ostrel::Canvas>& Root() const { return m_uiRootCanvas; }

    // Whether the current event system has the default pointer or pointer 0, 1 or 2 over UI.
    bool IsTouchingUI();

    template <class W>
    Ostrel::Ref<W> GetWindow() const {
        return Ostrel::RefCast<W>(Base_GetWindow(&Ostrel::TypeOf<W>()));
    }
    // Nothing (not an empty list) when no window is showing.
    std::optional<std::vector<Ostrel::Ref<BaseWindow>>> GetAllShowingWindows() const {
        return Base_GetAllShownWindows();
    }
    template <class W>
    bool IsWindowShown() const {
        return _IsWindowShowing(&Ostrel::TypeOf<W>());
    }
    bool IsWindowShown(WindowClass t) const { return t != nullptr && _IsWindowShowing(t); }

    // Shows answer the window, or none (also when the window shown is not a W).
    template <class W>
    Ostrel::Task<Ostrel::Ref<W>> ShowWindow(UIWindowContextData::Ptr showData = {}) {
        return ShowTyped<W>(true, {}, std::move(showData));
    }
    template <class W, std::same_as<bool> B>
    Ostrel::Task<Ostrel::Ref<W>> ShowWindow(B animate, UIWindowContextData::Ptr showData = {}) {
        return ShowTyped<W>(animate, {}, std::move(showData));
    }
    template <class W>
    Ostrel::Task<Ostrel::Ref<W>> ShowWindow(std::function<void()> onComplete, UIWindowContextData::Ptr showData = {}) {
        return ShowTyped<W>(true, std::move(onComplete), std::move(showData));
    }
    // A missing class object completes at once with none.
    Ostrel::Task<Ostrel::Ref<BaseWindow>> ShowWindow(WindowClass type, UIWindowContextData::Ptr showData = {});

    // Waits delay seconds of scaled time (a negative delay counts as 0) in a routine of the
    // manager, then shows the window without looking at the result.
    template <class W>
    void ShowWindowDelay(float delay, UIWindowContextData::Ptr showData = {}) {
        StartRoutine(DelayedShow<W>(Ostrel::Ref<UIManager>::From(this), delay < 0 ? 0 : delay, std::move(showData)));
    }

    void HideWindow(WindowClass type);
    void HideWindow(const Ostrel::Ref<BaseWindow>& window) { HideWindow(window, true); }
    template <std::same_as<bool> B>
    void HideWindow(const Ostrel::Ref<BaseWindow>& window, B animate, UIWindowContextData::Ptr hideData = {}) {
        if (window) Base_HideWindow(&window->GetType(), animate, {}, std::move(hideData));
    }
    void HideWindow(const Ostrel::Ref<BaseWindow>& window, std::function<void()> onComplete,
                    UIWindowContextData::Ptr hideData = {});
    template <class W, std::same_as<bool> B = bool>
    void HideWindow(B animate = true, UIWindowContextData::Ptr hideData = {}) {
        Base_HideWindow(&Ostrel::TypeOf<W>(), animate, {}, std::move(hideData));
    }
    template <class W>
    void HideWindow(std::function<void()> onComplete, UIWindowContextData::Ptr hideData = {}) {
        Base_HideWindow(&Ostrel::TypeOf<W>(), true, std::move(onComplete), std::move(hideData));
    }
    // An animated hide whose completion destroys the window one frame later; no hide, no destroy.
    template <class W>
    void HideWindowAndDestroy() {
        const auto self = Ostrel::Ref<UIManager>::From(this);
        HideWindow<W>([self] {
            if (self) self->StartRoutine(DestroyNextFrame<W>(self));
        });
    }
    void HideAllWindow(bool includeFixed = false) { Base_HideAllWindow(includeFixed); }

    void DestroyWindow(const Ostrel::Ref<BaseWindow>& window) {
        if (window) Base_DestroyWindow(&window->GetType());
    }
    void DestroyWindow(WindowClass t) {
        if (t != nullptr) Base_DestroyWindow(t);
    }
    template <class W>
    void DestroyWindow() {
        Base_DestroyWindow(&Ostrel::TypeOf<W>());
    }
    void DestroyAllWindow(const std::vector<WindowClass>& exceptWindowTypes = {}) {
        Base_DestroyAllWindow(exceptWindowTypes);
    }
    template <class W>
    void ResetWindow(UIWindowContextData::Ptr data = {}) {
        Base_ResetWindow(&Ostrel::TypeOf<W>(), std::move(data));
    }

    Ostrel::Ref<BaseWindow> GetCurrentTopWindow() { return Base_GetCurrentTopWindow(); }

    // The scene-transition cover (TranslateSceneWindow; defined beside it, in ui/windows): shows
    // it closing onto the screen point, with an action for the covered screen and whether it
    // opens again by itself; the hide opens it from the point.
    Ostrel::Task<> ShowTranslateWindow(Ostrel::Vector2 screenPoint, bool _autoHide, std::function<void()> _finish);
    void HideTranslateWindow(Ostrel::Vector2 screenPoint);

    Ostrel::Vector2 GetCanvasActiveSize() const;
    Ostrel::Vector2 GetCanvasDesignResolution() const;
    Ostrel::Vector3 ScreenToUIWorldPoint(Ostrel::Vector3 _p) const;
    Ostrel::Vector2 UIWorldToScreenPoint(Ostrel::Vector3 _p) const;
    // Touch 0 strictly inside the screen rectangle (screen y grows upward).
    bool IsPointingRect(Ostrel::Vector3 screenLeftUp, Ostrel::Vector3 screenRightDown) const;

    // A template from the engine's built-in resources, by path; nothing in the framework calls it.
    virtual Ostrel::Ref<Ostrel::SceneObject> LoadTemplate(const std::string& path);

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnInit() override;
    void OnDestroy() override;
    Ostrel::Ref<Ostrel::Transform> GetTargetWindowRoot(UIWindowType windowType) override;
    int GetTargetWindowBaseDepth(UIWindowType windowType) override;
    bool CanCreateWindow(WindowClass type) override;

private:
    template <class W>
    Ostrel::Task<Ostrel::Ref<W>> ShowTyped(bool animate, std::function<void()> onComplete,
                                           UIWindowContextData::Ptr showData) {
        auto show = Base_ShowWindow(&Ostrel::TypeOf<W>(), animate, std::move(onComplete), std::move(showData));
        const auto window = co_await show;
        co_return Ostrel::RefCast<W>(window);
    }
    template <class W>
    static Ostrel::Routine DelayedShow(Ostrel::Ref<UIManager> self, float delay, UIWindowContextData::Ptr showData) {
        co_yield Ostrel::WaitForSeconds{delay};
        if (self) self->ShowWindow<W>(std::move(showData)).Forget();
    }
    template <class W>
    static Ostrel::Routine DestroyNextFrame(Ostrel::Ref<UIManager> self) {
        co_yield nullptr;
        if (self) self->DestroyWindow<W>();
    }

    void SetCanvasScaler();
    void InitWindowRoot();
    void InitExistWindows();
    static bool IsPosInRect(Ostrel::Vector3 pointingPos, Ostrel::Vector3 screenLeftUp, Ostrel::Vector3 screenRightDown);

    std::map<UIWindowType, WindowRootInfo> m_WindowRootDic;
    Ostrel::Ref<Ostrel::EventSystem> es;
};

}  // namespace Game::UI
