/*
 * Animates a shader length with per-frame routines: a show runs the closing, from max down to 0,
 * and a hide runs the opening, from 0 up to max. The end of a closing needs a finish action and an
 * auto-hide flag, taken from closingEnd_ when a ShowTranslateWindow call has bound its own, else
 * from the window's stored fields. A hide asked for before the manager lists the window as shown
 * is put off to a polling routine. The manager's show and hide operations for this window stand at
 * the end.
 */
#include "ostrel/ui/windows/TranslateSceneWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/catalog/BuiltInShaders.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/ui/core/UIManager.h"
#include "ostrel/ui/windows/detail/AnimationDuration.h"

OSTREL_REGISTER_TYPE(Game::UI::TranslateSceneWindow);

namespace Game::UI {

namespace {
constexpr float StepFactor = 0.02f;
constexpr int EnterWaitMs = 600;

// Turns pixels into fractions of the screen: (960, 540) on a 1920 by 1080 screen gives (0.5, 0.5).
Ostrel::Vector2 DividedByScreen(Ostrel::Vector2 screenPoint) {
    return {screenPoint.x / static_cast<float>(Ostrel::Screen::Width()),
            screenPoint.y / static_cast<float>(Ostrel::Screen::Height())};
}
}  // namespace

// ---- the window ----

void TranslateSceneWindow::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void TranslateSceneWindow::OnInit() {
    instance = Ostrel::Ref<TranslateSceneWindow>::From(this);
    SetMat();
}

void TranslateSceneWindow::OnDestroy() {
    BaseWindow::OnDestroy();
    // Cleared only while it still refers to this window, so that a newer window's entry survives
    // the end of an older one.
    if (instance.Raw() == this) instance = nullptr;
    // Actions may hold references back to this window.
    enterFinish = nullptr;
    closingEnd_.reset();
}

void TranslateSceneWindow::SetMat() {
    // The material is made once, but the aspect ratio below is written on every call.
    // SetCenterPoint comes through here too, so a changed screen size is picked up with the next
    // centre.
    if (!mat) {
        const auto shader = Ostrel::BuiltInShaders::Find("UI/TopTrans");
        if (!shader) Ostrel::Log::Error("TranslateSceneWindow: the build holds no shader UI/TopTrans");
        mat = Ostrel::Material::Create(shader);
        ima->SetMaterial(mat);
    }
    mat->SetFloat("_SizeScaleX",
                  static_cast<float>(Ostrel::Screen::Width()) / static_cast<float>(Ostrel::Screen::Height()));
}

void TranslateSceneWindow::SetLength(float _l) { mat->SetFloat("_LengthScale", _l); }

void TranslateSceneWindow::SetCenterPoint(Ostrel::Vector2 _v) {
    SetMat();
    mat->SetVector("_Center", Ostrel::Vector4{_v.x, _v.y, 0, 0});
}

void TranslateSceneWindow::FadeToShow(std::function<void()> _onfinish) {
    SetLength(max);
    closing_ = StartRoutine(FadeToFull(std::move(_onfinish)));
}

void TranslateSceneWindow::FadeToHide(std::function<void()> _onfinish) {
    opening_ = StartRoutine(FadeToZero(std::move(_onfinish)));
}

bool TranslateSceneWindow::StepIsUsable() const {
    // An infinite max would make the closing compute infinity minus infinity and hand the shader a
    // length that is not a number.
    if (!(std::isfinite(max) && max > 0)) {
        Ostrel::Log::Error("TranslateSceneWindow: max must be a finite number above zero (max " + std::to_string(max) +
                           "); the animation jumps to its end");
        return false;
    }
    // Also bounded above: a fadeTime of 1e30 makes a step too small to move the length at all.
    return Detail::UsableDuration(*this, "fadeTime", fadeTime);
}

Ostrel::Routine TranslateSceneWindow::FadeToFull(std::function<void()> _onfinish) {
    float value = max;
    // Computed before the check, but harmless for a fadeTime of 0: the refused case sets the end
    // value, the loop is skipped and the step goes unused.
    const float step = max / fadeTime;
    if (!StepIsUsable()) {
        value = 0;
        SetLength(value);
    }
    while (value > 0) {
        // The step is per frame, not per elapsed time. With max 1 and fadeTime 0.4 the step is
        // 2.5, the length drops by 0.05 a frame and the closing takes about 20 frames at any frame
        // rate. The clamp makes the last length exactly 0.
        value = std::max(value - step * StepFactor, 0.0f);
        SetLength(value);
        co_yield nullptr;
    }
    // Has to run before closingEnd_ is read, because the action passed by ShowTranslateWindow
    // fills it.
    if (_onfinish) _onfinish();
    // The values of the ShowTranslateWindow call that began this closing, else the stored ones.
    ClosingEnd end{enterFinish, autoHide};
    // Emptied as it is read, so that a later closing does not inherit this call's action and flag.
    if (closingEnd_) end = *std::exchange(closingEnd_, std::nullopt);
    // The local copy keeps the flag below unaffected by an action that changes the window's stored
    // fields.
    if (end.finish) end.finish();
    // When DeferHideUntilShown returns true, the polling routine has taken over the hide and none
    // may follow here.
    if (end.autoHide && !IsLock() && !DeferHideUntilShown()) Hide(true);
}

Ostrel::Routine TranslateSceneWindow::FadeToZero(std::function<void()> _onfinish) {
    float value = 0;
    const float step = max / fadeTime;
    if (!StepIsUsable()) {
        value = max;
        SetLength(value);
    }
    while (value < max) {
        // Not clamped as in the closing: the last length can lie above max by less than one
        // frame's step.
        value = value + step * StepFactor;
        SetLength(value);
        co_yield nullptr;
    }
    if (_onfinish) _onfinish();
}

Ostrel::Task<> TranslateSceneWindow::EnterAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    if (IsOpening()) {
        // An opening begun by FadeToHide alone, outside a hide: its end may hide the window, so
        // the closing starts after it, on the window shown again.
        while (IsOpening()) co_await Ostrel::Async::DelayFrame(1);
        m_IsShowing = true;
        m_IsLock = true;
        GetSceneObject()->SetActive(true);
    }
    // Both are leftovers of an earlier show. A flag still set would keep DeferHideUntilShown from
    // starting its routine, and an old closingEnd_ would give this closing another call's action.
    // They are cleared before the closing starts.
    hideDeferred_ = false;
    closingEnd_.reset();
    FadeToShow(std::move(onComplete));
    // A fixed time, while the closing counts frames, so either can end first: 20 frames take about
    // 0.33 s at 60 frames a second and 0.67 s at 30.
    co_await Ostrel::Async::Delay(EnterWaitMs);
}

Ostrel::Task<> TranslateSceneWindow::ExitAnimation(UIWindowContextData::Ptr, std::function<void()> onComplete) {
    // The task completes at once and the action follows at the end of the opening, so code that
    // must wait for the opening asks IsOpening instead of awaiting this task.
    FadeToHide(std::move(onComplete));
    co_return;
}

bool TranslateSceneWindow::IsRegisteredAsShowing() const {
    const auto& manager = UIManager::InstanceNotAutoCreate();
    return manager && manager->IsWindowShown(&GetType());
}

bool TranslateSceneWindow::DeferHideUntilShown() {
    // False means that the caller handles the hide itself: the window is not showing, is locked,
    // or is already listed by the manager. True means that the hide is taken over. A repeated
    // request while one is pending also returns true but starts no second routine.
    if (!IsShowing() || IsLock() || IsRegisteredAsShowing()) return false;
    if (!UIManager::InstanceNotAutoCreate()) return false;
    if (!hideDeferred_) {
        hideDeferred_ = true;
        StartRoutine(HideOnceShown());
    }
    return true;
}

Ostrel::Routine TranslateSceneWindow::HideOnceShown() {
    // Checked once a frame. The loop also ends when the window is hidden or locked meanwhile or
    // the manager is gone, which is why the conditions are tested again before the hide.
    while (IsShowing() && !IsLock() && UIManager::InstanceNotAutoCreate() && !IsRegisteredAsShowing()) {
        co_yield nullptr;
    }
    // Cleared before the hide, so that a later request can start a new wait.
    hideDeferred_ = false;
    if (IsShowing() && !IsLock() && IsRegisteredAsShowing()) Hide(true);
}

void TranslateSceneWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("ima", ima);
    visitor.Field("max", max);
    visitor.Field("fadeTime", fadeTime);
    visitor.Field("autoHide", autoHide);
    visitor.Field("mat", mat);
}

// ---- the window manager's transition operations ----

Ostrel::Task<> UIManager::ShowTranslateWindow(Ostrel::Vector2 screenPoint, bool _autoHide,
                                              std::function<void()> _finish) {
    // The manager may be destroyed while the show is running, so the callback below holds this
    // reference and tests it instead of using this.
    const auto self = Ostrel::Ref<UIManager>::From(this);
    while (true) {
        // Fetched anew on each pass, as the window may be gone after a frame's wait.
        const auto existing = GetWindow<TranslateSceneWindow>();
        if (!existing || !existing->IsOpening()) break;
        co_await Ostrel::Async::DelayFrame(1);
    }
    // Centre, finish action and flag, once per call: when the show completes, or at the end of
    // the closing this show began when that comes first (at high frame rates).
    struct Call {
        Ostrel::Vector2 screenPoint;
        bool autoHide;
        std::function<void()> finish;
        bool applied = false;
        void Apply(const Ostrel::Ref<TranslateSceneWindow>& window) {
            // A missing window does not use up the single application; a later call with a window
            // still takes effect.
            if (applied || !window) return;
            applied = true;
            if (const auto rect = Ostrel::RefCast<Ostrel::RectTransform>(window->GetTransform())) {
                // Anchors on opposite corners with zero offsets stretch the rect over its whole
                // parent.
                rect->SetAnchorMin({0, 0});
                rect->SetAnchorMax({1, 1});
                rect->SetOffsetMin({0, 0});
                rect->SetOffsetMax({0, 0});
            }
            window->SetCenterPoint(DividedByScreen(screenPoint));
            // Copied, not moved, because bindToClosing reads the same action again for
            // closingEnd_.
            window->enterFinish = finish;
            window->autoHide = autoHide;
        }
    };
    // Shared between this coroutine and the callback, whose order is not fixed; the applied flag
    // has to be one and the same for both.
    const auto call = std::make_shared<Call>(Call{screenPoint, _autoHide, std::move(_finish)});
    // Runs at the end of the closing this show begins (never when it begins none), just before
    // that closing reads its finish action and flag: they are this call's.
    std::function<void()> bindToClosing = [self, call] {
        if (!self) return;
        const auto window = self->GetWindow<TranslateSceneWindow>();
        if (!window) return;
        call->Apply(window);
        window->closingEnd_ = TranslateSceneWindow::ClosingEnd{call->finish, call->autoHide};
    };
    auto show = ShowWindow<TranslateSceneWindow>(std::move(bindToClosing));
    const auto window = co_await show;
    // Does nothing if the closing ended first and has already applied the call.
    call->Apply(window);
}

void UIManager::HideTranslateWindow(Ostrel::Vector2 screenPoint) {
    const Ostrel::Vector2 center = DividedByScreen(screenPoint);
    const auto window = GetWindow<TranslateSceneWindow>();
    if (!window) return;
    // Set before the deferral is decided, so that an opening that starts later also uses this
    // centre.
    window->SetCenterPoint(center);
    if (window->DeferHideUntilShown()) return;
    HideWindow<TranslateSceneWindow>(true);
}

}  // namespace Game::UI
