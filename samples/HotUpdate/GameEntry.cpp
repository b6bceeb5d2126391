#include "samples/HotUpdate/GameEntry.h"

#include <memory>
#include <string>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Input.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "samples/HotUpdate/AnimatedTour.h"
#include "samples/HotUpdate/CameraTour.h"
#include "samples/HotUpdate/SampleGameMgr.h"
#include "samples/HotUpdate/SampleLogin.h"
#include "samples/HotUpdate/SampleWindow.h"
#include "samples/HotUpdate/WidgetWindow.h"
#include "ostrel/sound/SoundMgr.h"
#include "ostrel/ui/core/UIManager.h"
#include "ostrel/ui/core/UITools.h"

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
    RunSample().Forget();
}

Ostrel::Task<> GameEntry::RunSample() {
    // The sample's own login, the window tours and the camera tour run side by side, with the
    // log on.
    Ostrel::Task<> login = StartLogin();
    Ostrel::Task<> windows = ShowWindowTour();
    Ostrel::Task<> cameras = RunCameraTour();  // the game world's cameras, beside the UI
    for (Ostrel::Task<>* part : {&windows, &cameras, &login}) {
        try {
            co_await *part;
        } catch (const std::exception& e) {
            Ostrel::Log::Error(e.what());
        }
    }
    // Last: the game manager's start-up switches the engine log off for the rest of the run,
    // and logs in again from the login now stored on the device.
    if (const auto manager = GetComponent<SampleGameMgr>()) manager->Begin();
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
