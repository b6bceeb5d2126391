// The first show of a 50-node window whose template is already loaded, then its hide, through
// the UI manager; beside instantiating, activating and deactivating the same template by hand.
// Both sides tick one frame after the show and one after the hide. Between iterations (outside
// the measurement) the copy is destroyed directly, so the next show is a first show again while
// the template stays loaded.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BaselineRatio.h"
#include "bench/BenchPlayer.h"
#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/CanvasScaler.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/SceneObject.h"
#include "ostrel/ui/core/UIManager.h"

namespace OstrelBench {
class BenchWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(BenchWindow, Game::UI::BaseWindow)

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};
}  // namespace OstrelBench
OSTREL_REGISTER_TYPE(OstrelBench::BenchWindow);

namespace {

using OstrelBench::BenchWindow;

// A window root and 49 descendants: 7 rows of a button with 6 images and texts under it.
std::string WindowTemplate() {
    std::string rows;
    for (int r = 0; r < 7; ++r) {
        std::string cells;
        for (int c = 0; c < 6; ++c) {
            if (c > 0) cells += ",";
            cells += R"({ "name": "cell", "ui": true, "components": [ { "type": ")" +
                     std::string(c % 2 ? "Ostrel.Text" : "Ostrel.Image") + R"(" } ] })";
        }
        if (r > 0) rows += ",";
        rows +=
            R"({ "name": "row", "ui": true, "components": [ { "type": "Ostrel.Image" }, { "type": "Ostrel.Button" } ],
                     "children": [ )" +
            cells + " ] }";
    }
    return R"({ "name": "BenchWindow", "ui": true, "components": [
        { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [800, 800] } },
        { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } }, { "type": "OstrelBench.BenchWindow" } ],
      "children": [ )" +
           rows + " ] }";
}

struct Stage {
    OstrelBench::BenchPlayer bench;
    Ostrel::Player& player = bench.player;
    Ostrel::Ref<Game::UI::UIManager> manager;
    Ostrel::Ref<Ostrel::SceneObject> windowTemplate;

    Stage() {
        Ostrel::Log::AddSink([](Ostrel::LogLevel level, std::string_view line) {
            if (level == Ostrel::LogLevel::Error) Ostrel::Log::WriteToStandardOutput(level, line);
        });
        Ostrel::ContentPackBuilder pack("bench");
        pack.Add({"BenchWindow", "template", "BenchWindow.json"}, WindowTemplate());
        auto added = Ostrel::Catalog::Current().AddCatalog(pack.ToMemorySource());
        while (!added.IsDone()) player.Tick();
        // The content manager outlives each player the benchmark makes: start from an empty cache.
        ABResourcesMgr::Instance().UnloadResource("BenchWindow");
        auto load = ABResourcesMgr::Instance().LoadResource<Ostrel::SceneObject>("BenchWindow");
        while (!load.IsCompleted()) player.Tick();
        windowTemplate = load.Result();

        auto root = Ostrel::SceneObject::CreateUI("UI Root");
        Ostrel::RefCast<Ostrel::RectTransform>(root->GetTransform())->SetSizeDelta({1080, 1920});
        auto canvas = root->AddComponent<Ostrel::Canvas>();
        root->AddComponent<Ostrel::GraphicRaycaster>();
        auto object = Ostrel::SceneObject::Create("UIManager");
        object->SetActive(false);
        manager = object->AddComponent<Game::UI::UIManager>();
        manager->uiRootTrans = root->GetTransform();
        manager->m_uiRootCanvas = canvas;
        object->SetActive(true);
    }
};

void BM_ManagerFirstShowAndHide(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        auto show = stage.manager->ShowWindow<BenchWindow>();
        const auto window = show.Result();  // a loaded template: the show completes in the call
        if (!window) {
            state.SkipWithError("the show answered no window");
            break;
        }
        stage.player.Tick();
        stage.manager->HideWindow<BenchWindow>();
        stage.player.Tick();
        state.PauseTiming();
        Ostrel::DestroyImmediate(window->GetSceneObject());
        state.ResumeTiming();
    }
}

void BM_InstantiateActivateDeactivate(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        const auto copy = Ostrel::Instantiate(stage.windowTemplate);
        copy->SetActive(true);
        stage.player.Tick();
        copy->SetActive(false);
        stage.player.Tick();
        state.PauseTiming();
        Ostrel::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ManagerFirstShowAndHide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateActivateDeactivate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(argc, argv,
                                      {{"BM_ManagerFirstShowAndHide", "BM_InstantiateActivateDeactivate", 1.5}});
}
