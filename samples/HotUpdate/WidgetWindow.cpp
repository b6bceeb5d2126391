#include "samples/HotUpdate/WidgetWindow.h"

#include <string>

#include "ostrel/platform/async/Async.h"
#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/ParticleSystemRenderer.h"
#include "ostrel/ui/core/UIManager.h"
#include "ostrel/ui/widgets/GrayExtensions.h"

OSTREL_REGISTER_TYPE(HotUpdate::WidgetWindow);

namespace HotUpdate {

void WidgetWindow::OnInitProperty(Game::UI::UIWindowProperty&) {}

void WidgetWindow::OnInit() {
    // The bar sweeps a material of its own, not the default one every graphic shares.
    if (const auto bar = loading->progress->GetComponent<Ostrel::Image>()) {
        // The copy starts from the bar's current material and is in place before the first
        // progress value is set below.
        bar->SetMaterial(Ostrel::Material::CreateCopy(bar->Material()));
    }
    // Zero gives the tour's targets a known start, such as coins running from 0 to 1250.
    coins->DirectlySetValue(0);
    score->DirectlySet(0);
    loading->DirectlySetProgress(0);
}

void WidgetWindow::OnShow(const Game::UI::UIWindowContextData::Ptr&) {
    const auto renderer = sparkle->GetRenderer();
    Ostrel::Log::Info("WidgetWindow: shown at depth " + std::to_string(MinPanelDepth()) + ", sparkle on layer " +
                      renderer->sortingLayerName + " at order " + std::to_string(renderer->sortingOrder) +
                      ", reported order " + std::to_string(sparkleOrder->sortingOrder()));
}

void WidgetWindow::OnDestroyWindow() { Ostrel::Log::Info("WidgetWindow: destroyed"); }

Ostrel::Task<> WidgetWindow::RunTour() {
    const auto manager = Game::UI::UIManager::Instance();
    if (!manager) co_return;
    auto show = manager->ShowWindow<WidgetWindow>();
    const auto window = co_await show;
    if (!window) co_return;

    Ostrel::Log::Info("play logic: coins to 1250, score to 12345, loading to 100%, one press, lock the panel");
    window->coins->SetTarInt(1250);
    window->score->SetTargetValue(12345);
    window->loading->SetTarProgress(1);
    window->pressButton->SimulateClick();
    Game::MethodExtensions::SetGray(window->lockedPanel, true);

    // The values are read back after this wait, about 0.75 seconds at 60 frames per second; a much
    // shorter one could catch a widget halfway to its target.
    co_await Ostrel::Async::DelayFrame(45);
    const auto& shownCoins = window->coins->tarText->GetText();
    Ostrel::Log::Info("play logic: coins show " + shownCoins);
    Ostrel::Log::Info("play logic: loading shows " + window->loading->progressText->GetText());
    const float scale = window->pressButton->scaleTar->LocalScale().x;
    // std::to_string prints six decimals, so cutting to four characters turns "1.000000" into
    // "1.00".
    Ostrel::Log::Info("play logic: press button back to scale " + std::to_string(scale).substr(0, 4) +
                      ", sparkle played: " + (window->sparkle->PlayTime() > 0 ? "yes" : "no"));
    const float gray = window->lockedPanel->Material()->GetFloat("_UIGray");
    Ostrel::Log::Info(std::string("play logic: locked panel gray: ") + (gray == 1 ? "yes" : "no"));

    manager->HideWindowAndDestroy<WidgetWindow>();
    // The caller awaits this task, so these frames pass before the next tour begins.
    co_await Ostrel::Async::DelayFrame(3);
}

// The base class visits its own fields first. A new widget reference needs a line here as well as
// a member, or the visitor never sees it.
void WidgetWindow::Reflect(Ostrel::FieldVisitor& visitor) {
    BaseWindow::Reflect(visitor);
    visitor.Field("coins", coins);
    visitor.Field("score", score);
    visitor.Field("loading", loading);
    visitor.Field("pressButton", pressButton);
    visitor.Field("sparkle", sparkle);
    visitor.Field("sparkleOrder", sparkleOrder);
    visitor.Field("lockedPanel", lockedPanel);
}

}  // namespace HotUpdate
