// A host of its own: a player, a task that waits frames, and a window shown and hidden by the
// window manager from a template registered in memory. Exits 0 when all of it happened.
#include <cstdio>
#include <string>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasScaler.h"
#include "ostrel/platform/engine/EventSystem.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/platform/engine/Time.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/core/UIManager.h"

class HelloWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(HelloWindow, Game::UI::BaseWindow)

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};
// Lets the template below name this class as a component; the "type" there has to match the
// registered name.
OSTREL_REGISTER_TYPE(HelloWindow);

namespace {

const char* const helloTemplate = R"({ "name": "HelloWindow", "ui": true, "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [400, 300] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "HelloWindow" } ] })";

// Tasks start at once, so the start is read before the first Tick, at frame 0; the wait resumes in
// frame 3 and the answer is 3.
Ostrel::Task<int> WaitThreeFrames() {
    const long long start = Ostrel::Time::FrameCount();
    co_await Ostrel::Async::DelayFrame(3);
    co_return static_cast<int>(Ostrel::Time::FrameCount() - start);
}

// The manager is taken by value, so the suspended coroutine holds a reference of its own.
Ostrel::Task<bool> ShowAndHide(Ostrel::Ref<Game::UI::UIManager> manager) {
    auto show = manager->ShowWindow<HelloWindow>();
    const Ostrel::Ref<HelloWindow> window = co_await show;
    if (!window || !manager->IsWindowShown<HelloWindow>()) co_return false;
    manager->HideWindow<HelloWindow>();
    // Gives the hiding a frame to take effect before the window is asked about again.
    co_await Ostrel::Async::DelayFrame(1);
    co_return !manager->IsWindowShown<HelloWindow>();
}

template <class T>
T RunUntilDone(Ostrel::Player& player, Ostrel::Task<T>& task) {
    // The limit of 600 frames keeps a task that never completes from hanging the host.
    for (int i = 0; i < 600 && !task.IsCompleted(); ++i) player.Tick();
    return task.Result();
}

}  // namespace

int main() {
    Ostrel::PlayerOptions options;
    options.persistentDataPath = "consumer-data";
    // Comes before the tasks, the catalog and the scene, which all work on the current player. As
    // the earlier local it is also destroyed after them.
    Ostrel::Player player(options);

    auto frames = WaitThreeFrames();
    const int waited = RunUntilDone(player, frames);

    Ostrel::ContentPackBuilder pack("consumer");
    pack.Add({"HelloWindow", "template", "HelloWindow.json"}, std::string_view(helloTemplate));
    auto added = Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource());
    // The pack is added over frames, so the player has to tick before the template can be found.
    for (int i = 0; i < 20 && !added.IsDone(); ++i) player.Tick();

    const auto root = Ostrel::SceneObject::CreateUI("UI Root");
    // CreateUI gives the root a RectTransform, which this cast relies on.
    Ostrel::RefCast<Ostrel::RectTransform>(root->GetTransform())->SetSizeDelta({1080, 1920});
    const auto canvas = root->AddComponent<Ostrel::Canvas>();
    const auto scaler = root->AddComponent<Ostrel::CanvasScaler>();
    root->AddComponent<Ostrel::GraphicRaycaster>();
    Ostrel::SceneObject::Create("EventSystem")->AddComponent<Ostrel::EventSystem>();
    const auto managerObject = Ostrel::SceneObject::Create("UIManager");
    // Kept inactive while it is put together: an active object would start the manager as soon as
    // it is added, before the root, canvas and scaler below are set.
    managerObject->SetActive(false);
    const auto manager = managerObject->AddComponent<Game::UI::UIManager>();
    manager->uiRootTrans = root->GetTransform();
    manager->m_uiRootCanvas = canvas;
    manager->m_uiRootCanvasScaler = scaler;
    managerObject->SetActive(true);

    auto shown = ShowAndHide(manager);
    const bool windowShownAndHidden = RunUntilDone(player, shown);
    std::printf("consumer: the task waited %d frames; the window was shown and hidden: %s\n", waited,
                windowShownAndHidden ? "yes" : "no");
    // The comparison and the && bind tighter than the ?:, so 0 needs both the three frames and the
    // window.
    return waited == 3 && windowShownAndHidden ? 0 : 1;
}
