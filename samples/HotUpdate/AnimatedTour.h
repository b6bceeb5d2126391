#pragma once

#include "ostrel/platform/async/Task.h"
#include "ostrel/ui/windows/FadeInOutWindow.h"
#include "ostrel/ui/windows/MoveInOutWindow.h"
#include "ostrel/ui/windows/PopupScaleWindow.h"
#include "ostrel/ui/windows/ScaleFadeOutWindow.h"

namespace HotUpdate {

// The sample's animated windows, one of each kind, their templates keyed by their class names.
class FadeSampleWindow : public FadeInOutWindow {
    OSTREL_OBJECT(FadeSampleWindow, FadeInOutWindow)
public:
    FadeSampleWindow() = default;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};

class GrowSampleWindow : public Game::UI::ScaleFadeOutWindow {
    OSTREL_OBJECT(GrowSampleWindow, Game::UI::ScaleFadeOutWindow)
public:
    GrowSampleWindow() = default;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};

class SlideSampleWindow : public MoveInOutWindow {
    OSTREL_OBJECT(SlideSampleWindow, MoveInOutWindow)
public:
    SlideSampleWindow() = default;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty&) override {}
};

class PopupSampleWindow : public Game::UI::PopupScaleWindow {
    OSTREL_OBJECT(PopupSampleWindow, Game::UI::PopupScaleWindow)
public:
    PopupSampleWindow() = default;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty& property) override {
        property.bgMaskMode = Game::UI::UIWindowBgMaskMode::Black;
    }
};

// Shows and hides each animated window, covers the screen for a scene change and shows a
// toast, logging each step.
Ostrel::Task<> RunAnimatedTour();

}  // namespace HotUpdate
