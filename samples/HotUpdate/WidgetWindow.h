#pragma once

#include "ostrel/platform/async/Task.h"
#include "ostrel/platform/engine/Image.h"
#include "ostrel/platform/engine/ParticleSystem.h"
#include "ostrel/ui/core/BaseWindow.h"
#include "ostrel/ui/widgets/ButtonClickScale.h"
#include "ostrel/ui/widgets/NumberChange.h"
#include "ostrel/ui/widgets/NumberChangeInt.h"
#include "ostrel/ui/widgets/UIOrder.h"
#include "ostrel/ui/widgets/UIProgress.h"

namespace HotUpdate {

// The sample's widget window: each UI widget in use. Its template is keyed "WidgetWindow".
class WidgetWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(WidgetWindow, Game::UI::BaseWindow)

public:
    WidgetWindow() = default;

    // Shows the window, drives each widget, logs what they show, then hides and destroys it.
    static Ostrel::Task<> RunTour();

    Ostrel::Ref<NumberChangeInt> coins;
    Ostrel::Ref<NumberChange> score;
    Ostrel::Ref<UIProgress> loading;
    Ostrel::Ref<ButtonClickScale> pressButton;
    Ostrel::Ref<Ostrel::ParticleSystem> sparkle;
    Ostrel::Ref<UIOrder> sparkleOrder;
    Ostrel::Ref<Ostrel::Image> lockedPanel;

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty& property) override;
    void OnInit() override;
    void OnShow(const Game::UI::UIWindowContextData::Ptr& showData) override;
    void OnDestroyWindow() override;
};

}  // namespace HotUpdate
