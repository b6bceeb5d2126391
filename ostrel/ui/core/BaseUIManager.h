#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/foundation/Debugger.h"
#include "ostrel/foundation/OstrelSingleton.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/TypeInfo.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/IWindowAnimation.h"
#include "ostrel/ui/core/UITools.h"
#include "ostrel/ui/core/WindowEvent.h"
#include "ostrel/ui/core/WindowRegistry.h"

namespace Game::UI::Core {

// The window manager's base: one window per window class in two registries (every window,
// and the shown ones), shows one at a time, the top window with the per-frame key input, and
// the hide, destroy and reset operations. A window class is addressed by its registry entry
// (its class object); the registries are keyed by it.
template <class T>
class BaseUIManager : public OstrelSingleton<T> {
    OSTREL_OBJECT(BaseUIManager, OstrelSingleton<T>)

public:
    using WindowClass = const Ostrel::TypeInfo*;
    using WindowRef = Ostrel::Ref<BaseWindow>;

    WindowEvent onWindowShowImmediate;
    WindowEvent onWindowHideImmediate;
    WindowEvent onWindowDestroyImmediate;

protected:
    BaseUIManager() = default;

    void OnDestroy() override {
        OstrelSingleton<T>::OnDestroy();
        m_ShowingWindowsDic.Clear();
        m_AllWindowsDic.Clear();
    }

    void OnFrame() override {
        if (const auto window = Base_GetCurrentFocusWindow()) window->InputKeyUpdate();
    }

    virtual Ostrel::Ref<Ostrel::Transform> GetTargetWindowRoot(UIWindowType windowType) = 0;
    virtual int GetTargetWindowBaseDepth(UIWindowType windowType) = 0;
    // Whether a window of the class may be made now; the concrete manager logs its refusal.
    virtual bool CanCreateWindow(WindowClass) { return true; }

    // ---- show ----

    Ostrel::Task<WindowRef> Base_ShowWindow(WindowClass type, bool animate, std::function<void()> onComplete,
                                            UIWindowContextData::Ptr showData) {
        struct ShowRecord {
            WindowRef window;
            UIWindowContextData::Ptr showData;
            std::function<void()> onComplete;
            bool completed = false;
        };
        const auto record = std::make_shared<ShowRecord>(ShowRecord{nullptr, showData, onComplete});
        while (isShowingWindow) co_await Ostrel::Async::DelayFrame(1);
        isShowingWindow = true;
        // Cleared however the show ends: returned, failed, or its frame dropped with the player.
        struct ShowMark {
            bool& flag;
            ~ShowMark() { flag = false; }
        } mark{isShowingWindow};

        const bool isWindowValidAndNotShowing = !_IsWindowShowing(type);
        auto prepare = PrepareToShowWindow(type);
        record->window = co_await prepare;
        if (!record->window || !isWindowValidAndNotShowing) co_return record->window;

        const WindowRef window = record->window;
        ++window->showsBegun_;
        window->BeforeShow(showData);
        window->GetSceneObject()->SetActive(true);
        window->_Internal_OnShow(showData);
        auto* animation = animate ? dynamic_cast<IWindowAnimation*>(window.Get()) : nullptr;
        if (animation != nullptr) {
            // Named, not temporaries of the co_await expression: the compiler mishandles those.
            std::function<void()> completion = [record] {
                if (std::exchange(record->completed, true)) return;
                if (record->window) record->window->AfterShow(record->showData);
                if (record->onComplete) record->onComplete();
            };
            std::exception_ptr failure;
            try {
                Ostrel::Task<> enter = animation->EnterAnimation(showData, std::move(completion));
                co_await enter;
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                // Left where a hide and a hide-all reach it: registered, and unlocked unless the
                // completion already unlocked it (a completion still to come is dropped).
                if (!std::exchange(record->completed, true)) window->UnLock();
                AddShownWindow(window);
                MarkTopWindowDirty();
                std::rethrow_exception(failure);
            }
        } else {
            window->AfterShow(showData);
        }
        AddShownWindow(window);
        MarkTopWindowDirty();
        if (animation == nullptr && onComplete) onComplete();
        onWindowShowImmediate.Invoke(window);
        co_return window;
    }

    // The registered window of the class; a dead entry is answered unchanged.
    WindowRef Base_GetWindow(WindowClass type) const {
        const WindowRef* found = m_AllWindowsDic.Find(type);
        return found ? *found : WindowRef{};
    }

    // The shown windows in registry order; nothing (not an empty list) when none is shown. A
    // dead entry (a window destroyed by anything but the manager) counts as not shown, here
    // and in every query.
    std::optional<std::vector<WindowRef>> Base_GetAllShownWindows() const {
        std::vector<WindowRef> windows;
        for (const auto& [id, window] : m_ShowingWindowsDic.Entries()) {
            if (window) windows.push_back(window);
        }
        if (windows.empty()) return std::nullopt;
        return windows;
    }

    bool _IsWindowShowing(WindowClass type) const {
        const WindowRef* found = m_ShowingWindowsDic.Find(GenerateWindowId(type));
        return found != nullptr && *found;
    }

    // The first shown window that may become top, replaced only by a deeper one. Unlike the
    // literal rule, a dead entry is passed over: it is never the answer and never replaces a
    // live candidate, and a cached window that has died since is worked out again.
    WindowRef Base_GetCurrentTopWindow() {
        const bool cacheAlive = m_TopWindowCache || m_TopWindowCache.Raw() == nullptr;
        if (!m_CheckTopWindowFlag && cacheAlive) return m_TopWindowCache;
        WindowRef candidate;
        for (const auto& [id, window] : m_ShowingWindowsDic.Entries()) {
            if (!window || !window->WindowProperty().allowBecomeTopWindow) continue;
            if (!candidate || window->MinPanelDepth() > candidate->MinPanelDepth()) candidate = window;
        }
        m_TopWindowCache = candidate;
        m_CheckTopWindowFlag = false;
        return m_TopWindowCache;
    }

    WindowRef Base_GetCurrentFocusWindow() { return Base_GetCurrentTopWindow(); }

    void ApplyWindowShowProperty(const WindowRef& window) {
        AdjustWindowDepth(window);
        AddColliderBgForWindow(window);
    }

    void BeginInitWindow(const WindowRef& window) {
        if (!window) return;
        try {
            window->Init();
        } catch (const std::exception& e) {
            Ostrel::Log::Error(std::string("window Init() error:") + e.what());
        }
    }

    void EndInitWindow(const WindowRef& window, bool isExistOnInit = false) {
        if (!window) return;
        try {
            const auto root = GetTargetWindowRoot(window->WindowProperty().windowType);
            UITools::AddChildToTarget(root, window->GetTransform(), !isExistOnInit, false);
            AddWindow(window);
            window->InitEnd();
        } catch (const std::exception& e) {
            Ostrel::Log::Error(e.what());
        }
    }

    // Under the id of the window's own class; a live window already there under that id is
    // an error (the registry keeps it). A dead entry counts as missing and is replaced.
    void AddWindow(const WindowRef& window) { Register(m_AllWindowsDic, window); }
    // Only a window that is still showing and that the manager is not destroying (its destroy
    // takes effect at the frame's end): one hidden by a hide-all or destroyed during its enter
    // animation stays out.
    void AddShownWindow(const WindowRef& window) {
        if (!window || window->destroying_ || !window->IsShowing()) return;
        Register(m_ShowingWindowsDic, window);
    }

    // ---- hide, destroy, reset ----

    // Starts the hide as a sequence that nobody awaits; an exception in it goes to the log.
    void Base_HideWindow(WindowClass type, bool animate, std::function<void()> onComplete,
                         UIWindowContextData::Ptr hideData) {
        HideSequence(type, animate, std::move(onComplete), std::move(hideData)).Forget();
    }

    void Base_HideAllWindow(bool includeFixed) {
        if (m_ShowingWindowsDic.Count() == 0) return;
        std::vector<WindowClass> ids;
        for (const auto& [id, window] : m_ShowingWindowsDic.Entries()) {
            if (window) {
                if (window->WindowProperty().windowType == UIWindowType::Fixed && !includeFixed) continue;
                window->BeforeHide(nullptr);
                window->_Internal_OnHide(nullptr);
                window->GetSceneObject()->SetActive(false);
                window->AfterHide(nullptr);
            }
            ids.push_back(id);
        }
        for (const WindowClass id : ids) m_ShowingWindowsDic.Remove(id);
        MarkTopWindowDirty();
    }

    void Base_DestroyWindow(WindowClass type) {
        const WindowRef window = Base_GetWindow(type);
        if (!window) {
            Debugger::Log("the window is not exist, can't destroy it! window = " + type->shortName);
            return;
        }
        const WindowClass id = GenerateWindowId(type);
        m_ShowingWindowsDic.Remove(id);
        m_AllWindowsDic.Remove(id);
        MarkTopWindowDirty();
        onWindowDestroyImmediate.Invoke(window);
        DestroyWindowObject(window);
        ABResourcesMgr::Instance().UnloadResource(GetTemplatePath(type));
    }

    void Base_DestroyAllWindow(const std::vector<WindowClass>& exceptWindowTypes) {
        if (m_AllWindowsDic.Count() == 0) return;
        std::vector<WindowClass> ids;
        std::vector<WindowRef> windows;
        for (const auto& [id, window] : m_AllWindowsDic.Entries()) {
            if (window.Raw() != nullptr && !exceptWindowTypes.empty()) {
                const WindowClass own = &window.Raw()->GetType();
                if (std::find(exceptWindowTypes.begin(), exceptWindowTypes.end(), own) != exceptWindowTypes.end()) {
                    continue;
                }
            }
            if (window && window->WindowProperty().dontDestroy) continue;
            ids.push_back(id);
            if (window) windows.push_back(window);
        }
        for (const WindowClass id : ids) {
            m_AllWindowsDic.Remove(id);
            m_ShowingWindowsDic.Remove(id);
        }
        MarkTopWindowDirty();
        for (const WindowRef& window : windows) {
            onWindowDestroyImmediate.Invoke(window);
            const std::string key = window->GetType().shortName;
            DestroyWindowObject(window);
            ABResourcesMgr::Instance().UnloadResource(key);
        }
    }

    void Base_ResetWindow(WindowClass type, UIWindowContextData::Ptr data = nullptr) {
        const WindowRef window = Base_GetWindow(type);
        if (!window) {
            Debugger::Log("the window is not exist, can't reset it! window = " + type->shortName);
            return;
        }
        window->ResetWindow(data);
    }

    static std::string GetTemplatePath(WindowClass type) { return type->shortName; }

    WindowRegistry<WindowClass, WindowRef> m_AllWindowsDic;
    WindowRegistry<WindowClass, WindowRef> m_ShowingWindowsDic;
    bool m_CheckTopWindowFlag = true;
    WindowRef m_TopWindowCache;
    bool isShowingWindow = false;

private:
    static WindowClass GenerateWindowId(WindowClass type) { return type; }

    void MarkTopWindowDirty() {
        m_CheckTopWindowFlag = true;
        m_TopWindowCache = nullptr;
    }

    static void Register(WindowRegistry<WindowClass, WindowRef>& registry, const WindowRef& window) {
        if (!window) return;
        const WindowClass id = &window->GetType();
        if (const WindowRef* existing = registry.Find(id); existing != nullptr && *existing) {
            throw std::invalid_argument("An item with the same key has already been added. Key: " + id->fullName);
        }
        registry.Set(id, window);
    }

    static void DestroyWindowObject(const WindowRef& window) {
        window->destroying_ = true;
        const auto object = window->GetSceneObject();
        if (!object) return;
        object->GetTransform()->SetParent(nullptr, false);
        Ostrel::Destroy(object);
    }

    Ostrel::Task<WindowRef> PrepareToShowWindow(WindowClass type) {
        WindowRef window = Base_GetWindow(type);
        if (_IsWindowShowing(type)) co_return window;
        // Hidden first, so that its depth is worked out as for any hidden window.
        if (window) FinishPendingHide(window);
        if (!window) {
            auto create = CreateWindow(type);
            window = co_await create;
            if (!window) {
                Ostrel::Log::Error("CreateWindow() failed! windowPath = " + type->shortName);
                co_return nullptr;
            }
        }
        ApplyWindowShowProperty(window);
        co_return window;
    }

    Ostrel::Task<WindowRef> CreateWindow(WindowClass type) {
        if (!CanCreateWindow(type)) co_return nullptr;
        const std::string key = GetTemplatePath(type);
        auto load = ABResourcesMgr::Instance().LoadResource<Ostrel::SceneObject>(key);
        const auto windowTemplate = co_await load;
        if (!windowTemplate) {
            Ostrel::Log::Error("Loaded window template is null! window = " + type->shortName +
                               ", templatePath = " + key);
            co_return nullptr;
        }
        const auto copy = Ostrel::Instantiate(windowTemplate);
        const WindowRef window = GetOrBindScript(type, copy);
        if (!window) co_return nullptr;
        BeginInitWindow(window);
        EndInitWindow(window, false);
        co_return window;
    }

    static WindowRef GetOrBindScript(WindowClass type, const Ostrel::Ref<Ostrel::SceneObject>& object) {
        return Ostrel::RefCast<BaseWindow>(UITools::GetOrAddComponent(object, *type));
    }

    void AdjustWindowDepth(const WindowRef& window) {
        if (!window) return;
        const UIWindowType type = window->WindowProperty().windowType;
        const auto root = GetTargetWindowRoot(type);
        if (!root) return;
        const int base = GetTargetWindowBaseDepth(type);
        const int highest = UITools::GetMaxPanelDepthInShowingPanels(root);
        const int depth = highest + 1 < base ? base : highest + 1;
        if (depth == window->MinPanelDepth()) return;
        UITools::SetTargetMinPanelDepth(window->GetSceneObject(), depth);
        window->SetMinPanelDepth(depth);
    }

    void AddColliderBgForWindow(const WindowRef& window) {
        if (!window || window->HasColliderBg()) return;
        const UIWindowProperty& property = window->WindowProperty();
        bool isTransparent = false;
        switch (property.bgMaskMode) {
            case UIWindowBgMaskMode::None: return;
            case UIWindowBgMaskMode::Normal: isTransparent = true; break;
            case UIWindowBgMaskMode::Black: isTransparent = false; break;
        }
        const bool known =
            property.bgMaskMode == UIWindowBgMaskMode::Normal || property.bgMaskMode == UIWindowBgMaskMode::Black;
        bool isNew = false;
        const auto mask =
            known ? UITools::AddBgColliderToTarget(window->GetSceneObject(), isTransparent, isNew, property.bgMaskAlpha)
                  : Ostrel::Ref<Ostrel::SceneObject>{};
        if (!mask) {
            Ostrel::Log::Error("AddColliderBgForWindow() failed! window = " + window->GetType().shortName);
            return;
        }
        if (isNew) window->AfterAddBgMask(mask);
    }

    bool PrepareToHideWindow(WindowClass type, WindowRef& win) const {
        win = Base_GetWindow(type);
        return _IsWindowShowing(type) && !(win && win->IsLock());
    }

    // A hide whose exit task has ended before its completion ran would, when the completion
    // comes, hide the window under a show begun meanwhile: that show finishes it first, hooks in
    // their order, so that a show after a hide always ends with the window shown.
    static void FinishPendingHide(const WindowRef& window) {
        if (auto pending = std::exchange(window->pendingHide_, nullptr)) pending();
    }

    Ostrel::Task<> HideSequence(WindowClass type, bool animate, std::function<void()> onComplete,
                                UIWindowContextData::Ptr hideData) {
        WindowRef window;
        if (!PrepareToHideWindow(type, window)) co_return;
        if (!window) co_return;
        window->BeforeHide(hideData);
        const unsigned showsBegun = window->showsBegun_;
        std::exception_ptr failure;
        auto* animation = animate ? dynamic_cast<IWindowAnimation*>(window.Get()) : nullptr;
        if (animation != nullptr) {
            struct HideRecord {
                WindowRef window;
                UIWindowContextData::Ptr hideData;
                std::function<void()> onComplete;
                bool done = false;
            };
            const auto record = std::make_shared<HideRecord>(HideRecord{window, hideData, onComplete});
            std::function<void()> completion = [record] {
                if (std::exchange(record->done, true)) return;
                const auto& w = record->window;
                w.Raw()->pendingHide_ = nullptr;
                if (w) {
                    w->_Internal_OnHide(record->hideData);
                    w->GetSceneObject()->SetActive(false);
                    w->AfterHide(record->hideData);
                }
                if (record->onComplete) record->onComplete();
            };
            window->pendingHide_ = completion;
            try {
                Ostrel::Task<> exit = animation->ExitAnimation(hideData, std::move(completion));
                co_await exit;
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure && !std::exchange(record->done, true)) {
                // Left shown and unlocked, so that a hide or hide-all reaches it; the completion
                // is dropped rather than run late.
                window.Raw()->pendingHide_ = nullptr;
                window.Raw()->UnLock();
                std::rethrow_exception(failure);
            }
        } else {
            window->_Internal_OnHide(hideData);
            window->GetSceneObject()->SetActive(false);
            window->AfterHide(hideData);
        }
        // This window's own entry only, and only while no later show has begun on it.
        const WindowClass id = GenerateWindowId(type);
        const WindowRef* entry = m_ShowingWindowsDic.Find(id);
        if (entry != nullptr && entry->Raw() == window.Raw() && window.Raw()->showsBegun_ == showsBegun) {
            m_ShowingWindowsDic.Remove(id);
        }
        MarkTopWindowDirty();
        if (animation == nullptr && onComplete) onComplete();
        onWindowHideImmediate.Invoke(window);
        if (failure) std::rethrow_exception(failure);
    }
};

}  // namespace Game::UI::Core
