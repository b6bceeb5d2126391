/*
 * Carries a window through set-up, showing, hiding and teardown. Each show or hide runs as three
 * steps (before, on, after), and each step calls the window's own hook first, then the listeners
 * collected in Init. The lock flag ties the steps to input: raised at the end of a before step and
 * dropped at the start of the after step, it makes button clicks and the plain Hide() do nothing
 * in between. Hide and close requests go out to the window manager, which in turn drives the
 * steps.
 */
#include "ostrel/ui/core/BaseWindow.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "ostrel/foundation/ListPool.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/tween/TransformTweens.h"
#include "ostrel/platform/tween/Tweens.h"
#include "ostrel/platform/tween/UiTweens.h"
#include "ostrel/sound/SoundMgr.h"
#include "ostrel/ui/core/UIManager.h"

namespace Game::UI {

namespace {

// Listeners stored on buttons and tweens capture this weak form, so a callback that outlives the
// window does not keep it alive.
template <class T>
std::weak_ptr<T> Weak(const Ostrel::Ref<T>& ref) {
    return ref.Shared();
}

template <class T>
Ostrel::Ref<T> LockWeak(const std::weak_ptr<T>& weak) {
    return Ostrel::Ref<T>(weak.lock());
}

}  // namespace

// One try block spans the whole step: if the hook throws, no listener is called, and if a listener
// throws, those after it are skipped. The exception ends here after logging, so callers go on to
// set their flags.
template <class Hook, class Each>
void BaseWindow::GuardedStep(Hook&& hook, Each&& each) {
    try {
        hook();
        // By index: a listener may not change the list, but a copy would cost every step.
        for (std::size_t i = 0; i < m_WindowListenerList.size(); ++i) {
            const auto listener = m_WindowListenerList[i];
            if (listener) each(*listener);
        }
    } catch (const std::exception& e) {
        Ostrel::Log::Error(e.what());
    } catch (...) {
        Ostrel::Log::Error("unknown exception");
    }
}

// ---- set-up ----

void BaseWindow::Init() {
    minPanelDepth_ = 1;
    CheckComponent();
    m_WindowListenerList.clear();
    GetSceneObject()->GetComponentsInChildren<IWindowListener>(true, m_WindowListenerList);
    OnInitProperty(m_WindowProperty);
    OnInit();
    const auto self = Ostrel::Ref<BaseWindow>::From(this);
    for (const auto& listener : m_WindowListenerList) {
        if (!listener) continue;
        listener->window(self);
        listener->OnWindowInit();
    }
}

void BaseWindow::InitEnd() {
    OnInitEnd();
    for (const auto& listener : m_WindowListenerList) {
        if (listener) listener->OnWindowInitEnd();
    }
}

// ---- show and hide steps ----

void BaseWindow::BeforeShow(const UIWindowContextData::Ptr& showData) {
    GuardedStep([&] { OnBeforeShow(showData); }, [&](IWindowListener& l) { l.OnWindowBeforeShow(showData); });
    m_IsShowing = true;
    m_IsLock = true;
}

void BaseWindow::_Internal_OnShow(const UIWindowContextData::Ptr& showData) {
    GuardedStep([&] { OnShow(showData); }, [&](IWindowListener& l) { l.OnWindowShow(showData); });
}

// Unlocked before the hooks, so OnAfterShow may already call Hide() and have it take effect.
void BaseWindow::AfterShow(const UIWindowContextData::Ptr& showData) {
    m_IsLock = false;
    GuardedStep([&] { OnAfterShow(showData); }, [&](IWindowListener& l) { l.OnWindowAfterShow(showData); });
}

// The window still counts as showing from here until AfterHide clears the flag.
void BaseWindow::BeforeHide(const UIWindowContextData::Ptr& hideData) {
    GuardedStep([&] { OnBeforeHide(hideData); }, [&](IWindowListener& l) { l.OnWindowBeforeHide(hideData); });
    m_IsLock = true;
}

void BaseWindow::_Internal_OnHide(const UIWindowContextData::Ptr& hideData) {
    GuardedStep([&] { OnHide(hideData); }, [&](IWindowListener& l) { l.OnWindowHide(hideData); });
}

void BaseWindow::AfterHide(const UIWindowContextData::Ptr& hideData) {
    m_IsShowing = false;
    m_IsLock = false;
    GuardedStep([&] { OnAfterHide(hideData); }, [&](IWindowListener& l) { l.OnWindowAfterHide(hideData); });
}

void BaseWindow::ResetWindow(const UIWindowContextData::Ptr& data) {
    OnResetWindow(data);
    for (const auto& listener : m_WindowListenerList) {
        if (listener) listener->OnWindowReset(data);
    }
}

// A second mask replaces the first. The added button has no listener yet: clicks reach
// OnClickBgMask only once WireButtons or AddBtn has wired it.
void BaseWindow::AfterAddBgMask(const Ostrel::Ref<Ostrel::SceneObject>& bgMaskGo) {
    if (!bgMaskGo) return;
    if (m_BgMaskObj) {
        Ostrel::Destroy(m_BgMaskObj);
        m_BgMaskObj = nullptr;
    }
    m_BgMaskObj = bgMaskGo->GetComponent<Ostrel::Image>();
    bgMaskGo->AddComponent<Ostrel::Button>()->transition = Ostrel::Button::Transition::None;
    OnAddBgMask(bgMaskGo);
}

// The lock is not consulted here, so hooks that must stay quiet during a show or hide have to test
// IsLock() themselves.
void BaseWindow::InputKeyUpdate() {
    if (Ostrel::Input::GetKeyDown(Ostrel::KeyCode::Escape)) OnAndroidBackDown();
    OnInputKeyUpdate();
}

// ---- engine callbacks ----

void BaseWindow::OnCreate() { OnAwake(); }

// Wiring comes first, so buttons that OnStart creates are not in the scan and need AddBtn. A
// button that gets both has two listeners, and one click is then routed twice.
void BaseWindow::OnFirstFrame() {
    WireButtons();
    OnStart();
}

void BaseWindow::OnFrame() { OnUpdate(); }

void BaseWindow::OnFrameEnd() { OnLateUpdate(); }

void BaseWindow::OnDestroy() {
    // The hook runs while the listeners, mask and canvas references are still in place; they are
    // dropped below.
    OnDestroyWindow();
    // Nothing the window handed out keeps it, or what it points at, alive past this point.
    for (const auto& [button, id] : wiredButtons_) {
        // Removal by id leaves listeners that others put on the same button untouched.
        if (button.Raw() != nullptr) button.Raw()->onClick.RemoveListener(id);
    }
    wiredButtons_.clear();
    m_WindowListenerList.clear();
    // Dropped without being called. A completion made by Close holds the window itself, so
    // clearing it also breaks that cycle.
    pendingHide_ = nullptr;
    m_BgMaskObj = nullptr;
    m_PanelCanvas = nullptr;
    m_PanelRaycaster = nullptr;
}

// ---- buttons ----

void BaseWindow::Listen(const Ostrel::Ref<Ostrel::Button>& button, std::function<void()> listener) {
    wiredButtons_.emplace_back(button, button->onClick.AddListener(std::move(listener)));
}

void BaseWindow::WireButtons() {
    if (IsOnlyShow()) return;
    auto list = ObjPool::ListPool<Ostrel::Ref<Ostrel::Button>>::Pop();
    GetSceneObject()->GetComponentsInChildren<Ostrel::Button>(true, *list);
    const auto self = Weak(Ostrel::Ref<BaseWindow>::From(this));
    for (const auto& button : *list) {
        // The object as it is now; weak, so the button's own listener never keeps it alive.
        const auto go = Weak(button->GetSceneObject());
        Listen(button, [self, go] {
            // If the button's object is gone the router receives an empty reference, which is why
            // it tests go before comparing it with the mask.
            if (const auto window = LockWeak(self)) window->_OnButtonClick(LockWeak(go));
        });
    }
    ObjPool::ListPool<Ostrel::Ref<Ostrel::Button>>::Push(std::move(list));
}

// Works for IsOnlyShow() windows too, since that test sits only in WireButtons.
void BaseWindow::AddBtn(const Ostrel::Ref<Ostrel::Button>& b) {
    if (!b) return;
    const auto self = Weak(Ostrel::Ref<BaseWindow>::From(this));
    const auto button = Weak(b);
    Listen(b, [self, button] {
        const auto window = LockWeak(self);
        const auto pressed = LockWeak(button);
        if (window && pressed) window->_OnButtonClick(pressed->GetSceneObject());
    });
}

// Single entry for wired clicks. A click on the mask goes to OnClickBgMask alone, so it does not
// play the sound of OnClickButton.
void BaseWindow::_OnButtonClick(const Ostrel::Ref<Ostrel::SceneObject>& go) {
    if (m_IsLock) return;
    if (m_BgMaskObj && go && m_BgMaskObj->GetSceneObject() == go) {
        OnClickBgMask();
        return;
    }
    OnClickButton(go);
}

void BaseWindow::OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>&) {
    if (const auto& sound = SoundMgr::Instance()) sound->PlaySound("UI_Click");
}

// ---- through the manager ----

void BaseWindow::Hide() {
    // The lock is tested only here; Hide(bool), Hide(callback) and Close go ahead on a locked
    // window.
    if (!m_IsLock) Hide(true);
}

void BaseWindow::HideThroughManager(bool animate, std::function<void()> onComplete) {
    const auto& manager = UIManager::InstanceNotAutoCreate();
    if (!manager) return;
    const auto self = Ostrel::Ref<BaseWindow>::From(this);
    // The overload with a completion takes no animate flag and always animates; the one caller
    // that passes a completion passes true as well.
    if (onComplete) {
        manager->HideWindow(self, std::move(onComplete), nullptr);
    } else {
        manager->HideWindow(self, animate, nullptr);
    }
}

void BaseWindow::Close(bool animate) {
    const auto& manager = UIManager::InstanceNotAutoCreate();
    if (!manager) return;
    const auto self = Ostrel::Ref<BaseWindow>::From(this);
    if (!animate) {
        manager->DestroyWindow(self);
        return;
    }
    Hide([self] {
        // The manager is asked for again because it may have gone away while the hide was running.
        if (const auto& later = UIManager::InstanceNotAutoCreate()) later->DestroyWindow(self);
    });
}

// ---- icon punch ----

void BaseWindow::ScaleUpIcon(const Ostrel::Ref<Ostrel::Transform>& tarIcon, const Ostrel::Ref<Ostrel::Text>& t) {
    static constexpr Ostrel::Vector3 one{1, 1, 1};
    if (scaleUpTweener.IsActive()) {
        // The running punch is stopped partway, so the scale is put back to one before the next
        // punch starts from it.
        tarIcon->SetLocalScale(one);
        scaleUpTweener.Kill(false);
        // Calls that overlap give strengths 2, 3, 4, 5, 5; the first call after a punch has ended
        // starts at 2 again.
        scaleUpCount = std::min(scaleUpCount + 1, 5);
    } else {
        scaleUpCount = 2;
    }
    const auto n = static_cast<float>(scaleUpCount);
    const auto self = Weak(Ostrel::Ref<BaseWindow>::From(this));
    scaleUpTweener = Ostrel::Tweens::PunchScale(tarIcon, {n, n, n}, 1.2f, 1, 0.5f);
    scaleUpTweener.SetAutoKill(true).OnComplete([self, tarIcon, t] {
        if (t) t->SetColor(Ostrel::Color::White());
        if (tarIcon) tarIcon->SetLocalScale(one);
        if (const auto window = LockWeak(self)) window->scaleUpTweener = {};
    });
    // Stops an earlier flash and restarts from white. The text also ends up white, whatever colour
    // it had before the first call.
    Ostrel::Tweens::Kill(t, false);
    t->SetColor(Ostrel::Color::White());
    Ostrel::Tweens::ColorTo(t, Ostrel::Color{1, 0, 0, 1}, 0.3f).SetLoops(3).SetAutoKill(true).OnComplete([t] {
        if (t) t->SetColor(Ostrel::Color::White());
    });
}

}  // namespace Game::UI
