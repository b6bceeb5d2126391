/*
 * On the first frame this starts the music and the login, then leaves two coroutines running side
 * by side: the window tour and the camera tour. The window tour instantiates the UI root, shows a
 * window, drives it with injected mouse and key events and logs what came of them. Its steps
 * depend on their order, with frame delays between an injected event and the check of its effect.
 * It ends early if the root, the manager or the window is null, and then the widget and animated
 * tours at its end do not run either.
 */
#include "samples/HotUpdate/GameEntry.h"

#include <memory>
#include <string>

#include "content/ABResourcesMgr.h"
#include "platform/async/Async.h"
#include "platform/engine/Input.h"
#include "platform/engine/Lifetime.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "samples/HotUpdate/AnimatedTour.h"
#include "samples/HotUpdate/CameraTour.h"
#include "samples/HotUpdate/SampleLogin.h"
#include "samples/HotUpdate/SampleWindow.h"
#include "samples/HotUpdate/WidgetWindow.h"
#include "sound/SoundMgr.h"
#include "ui/core/UIManager.h"
#include "ui/core/UITools.h"

OSTREL_REGISTER_TYPE(HotUpdate::GameEntry);

namespace HotUpdate {

namespace {

constexpr const char* UiRootKey = "UIRoot";

// The screen point at the centre of a UI object on an overlay canvas.
Ostrel::Vector2 ScreenCentre(const Ostrel::Ref<Ostrel::Transform>& t) {
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre: x values of 100 and
    // 300 give 200. The transform passed in must be a RectTransform.
    const auto corners = Ostrel::RefCast<Ostrel::RectTransform>(t)->WorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

}  // namespace

void GameEntry::OnFirstFrame() {
    Ostrel::Log::Info("play logic started");
    if (const auto sound = SoundMgr::Instance()) sound->PlayBGM("HomeBGM", false);
    StartLogin();
    ShowWindowTour().Forget();
    RunCameraTour().Forget();  // the game world's cameras, beside the UI
}

Ostrel::Task<> GameEntry::ShowWindowTour() {
    auto loadRoot = ABResourcesMgr::Instance().LoadResource<Ostrel::SceneObject>(UiRootKey);
    const auto rootTemplate = co_await loadRoot;
    if (!rootTemplate) co_return;
    Ostrel::Instantiate(rootTemplate);
    const auto manager = Game::UI::UIManager::Instance();
    if (!manager) co_return;
    Ostrel::Log::Info("play logic: UI root ready");

    // The text is wrapped in std::string because SampleWindow::OnShow accepts only that exact type
    // and otherwise reports "nobody".
    const auto data = std::make_shared<Game::UI::UIWindowContextData>("tour", std::string("the sample tour"));
    auto show = manager->ShowWindow<SampleWindow>(data);
    const auto window = co_await show;
    if (!window) co_return;
    co_await Ostrel::Async::DelayFrame(2);  // its buttons are wired in its first frame

    const auto ok = Game::UI::Core::UITools::FindDeepChild(window->GetSceneObject(), "OkButton");
    const Ostrel::Vector2 at = ScreenCentre(ok);
    Ostrel::Log::Info("play logic: pressing OkButton at " + std::to_string(static_cast<int>(at.x)) + "," +
                      std::to_string(static_cast<int>(at.y)));
    // Press and release share one point so that they count as a click on the same button; the
    // delay after them gives the event system frames to deliver it before the counter is read.
    Ostrel::Input::InjectMouseDown(at);
    Ostrel::Input::InjectMouseUp(at);
    co_await Ostrel::Async::DelayFrame(2);
    Ostrel::Log::Info("play logic: the window counted " + std::to_string(window->clicks) + " click(s)");

    Ostrel::Log::Info("play logic: pressing the back key");
    Ostrel::Input::InjectKeyDown(Ostrel::KeyCode::Escape);
    co_await Ostrel::Async::DelayFrame(2);
    Ostrel::Log::Info(std::string("play logic: window shown after back key: ") +
                      (manager->IsWindowShown<SampleWindow>() ? "yes" : "no"));

    // No data is passed this time, so the window logs "nobody" as its source.
    auto again = manager->ShowWindow<SampleWindow>();
    co_await again;
    Ostrel::Log::Info("play logic: shown again, now hiding and destroying it");
    manager->HideWindowAndDestroy<SampleWindow>();
    co_await Ostrel::Async::DelayFrame(3);
    Ostrel::Log::Info(std::string("play logic: window destroyed: ") +
                      (manager->GetWindow<SampleWindow>() ? "no" : "yes"));

    co_await WidgetWindow::RunTour();
    co_await RunAnimatedTour();
}

}  // namespace HotUpdate
