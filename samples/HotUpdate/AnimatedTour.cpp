#include "samples/HotUpdate/AnimatedTour.h"

#include <string>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/Application.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Text.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/ui/core/UIManager.h"
#include "ostrel/ui/windows/PopUpMessageWindow.h"
#include "ostrel/ui/windows/TranslateSceneWindow.h"

OSTREL_REGISTER_TYPE(HotUpdate::FadeSampleWindow);
OSTREL_REGISTER_TYPE(HotUpdate::GrowSampleWindow);
OSTREL_REGISTER_TYPE(HotUpdate::SlideSampleWindow);
OSTREL_REGISTER_TYPE(HotUpdate::PopupSampleWindow);

namespace HotUpdate {

namespace {

int MillisecondsSince(double start) { return static_cast<int>((Ostrel::Time::TimeSinceStart() - start) * 1000 + 0.5); }

// One animated show and hide, with how long the show took and whether the hide ended.
template <class W>
Ostrel::Task<> ShowAndHide(const Ostrel::Ref<Game::UI::UIManager>& manager, const std::string& kind) {
    const double start = Ostrel::Time::TimeSinceStart();
    auto show = manager->ShowWindow<W>();
    const auto window = co_await show;
    if (!window) co_return;
    Ostrel::Log::Info("play logic: " + kind + " window shown in about " + std::to_string(MillisecondsSince(start)) +
                      " ms");
    co_await Ostrel::Async::Delay(450);  // the pop-up's show ends before its 0.4 s pop-in does
    manager->HideWindow<W>();
    co_await Ostrel::Async::Delay(550);  // the slide's background fades out for 0.5 s
    Ostrel::Log::Info("play logic: " + kind + " window hidden: " + (window->IsShowing() ? "no" : "yes"));
}

}  // namespace

Ostrel::Task<> RunAnimatedTour() {
    const auto manager = Game::UI::UIManager::Instance();
    if (!manager) co_return;
    co_await ShowAndHide<FadeSampleWindow>(manager, "fade");
    co_await ShowAndHide<GrowSampleWindow>(manager, "grow");
    co_await ShowAndHide<SlideSampleWindow>(manager, "slide");
    co_await ShowAndHide<PopupSampleWindow>(manager, "pop-up");

    // A scene change under the cover: it closes on the screen's centre, the scene changes in
    // the finish action, then the cover opens by itself.
    const Ostrel::Vector2 centre{Ostrel::Screen::Width() / 2.0f, Ostrel::Screen::Height() / 2.0f};
    auto cover = manager->ShowTranslateWindow(
        centre, true, [] { Ostrel::Log::Info("play logic: the screen is covered, the scene changes here"); });
    co_await cover;
    const auto transition = manager->GetWindow<Game::UI::TranslateSceneWindow>();
    for (int frames = 0; transition && transition->IsShowing() && frames < 200; ++frames) {
        co_await Ostrel::Async::DelayFrame(1);
    }
    if (transition && !transition->IsShowing()) Ostrel::Log::Info("play logic: the cover opened again");

    auto toast = PopUpMessageWindow::ShowNormal("Welcome back");
    co_await toast;
    if (const auto toasts = manager->GetWindow<PopUpMessageWindow>()) {
        const auto item = toasts->normalRoot->GetChild(0);
        Ostrel::Log::Info("play logic: toast shows \"" + item->GetComponentInChildren<Ostrel::Text>()->GetText() +
                          "\"");
    }
}

}  // namespace HotUpdate
