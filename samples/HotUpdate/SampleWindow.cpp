#include "samples/HotUpdate/SampleWindow.h"

#include <any>
#include <string>

#include "ostrel/platform/engine/Log.h"

OSTREL_REGISTER_TYPE(HotUpdate::SampleWindow);

namespace HotUpdate {

void SampleWindow::OnInitProperty(Game::UI::UIWindowProperty& property) {
    property.bgMaskMode = Game::UI::UIWindowBgMaskMode::Black;
    property.bgMaskAlpha = 0.6f;
}

void SampleWindow::OnInit() { Ostrel::Log::Info("SampleWindow: set up"); }

void SampleWindow::OnShow(const Game::UI::UIWindowContextData::Ptr& showData) {
    std::string from = "nobody";
    // The type is compared first because any_cast throws on a mismatch; null data or another type
    // leaves "nobody".
    if (showData && showData->data.type() == typeid(std::string)) from = std::any_cast<std::string>(showData->data);
    Ostrel::Log::Info("SampleWindow: shown at depth " + std::to_string(MinPanelDepth()) + " for " + from);
}

void SampleWindow::OnAfterShow(const Game::UI::UIWindowContextData::Ptr&) {
    Ostrel::Log::Info("SampleWindow: ready for input");
}

void SampleWindow::OnHide(const Game::UI::UIWindowContextData::Ptr&) { Ostrel::Log::Info("SampleWindow: hidden"); }

void SampleWindow::OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>& go) {
    // Counted for every button, whichever object was clicked.
    ++clicks;
    Ostrel::Log::Info("SampleWindow: clicked " + (go ? go->Name() : std::string("none")));
    BaseWindow::OnClickButton(go);  // the click sound
}

void SampleWindow::OnClickBgMask() { Ostrel::Log::Info("SampleWindow: mask clicked"); }

void SampleWindow::OnAndroidBackDown() {
    Ostrel::Log::Info("SampleWindow: back key, hiding");
    Hide();
}

void SampleWindow::OnDestroyWindow() { Ostrel::Log::Info("SampleWindow: destroyed"); }

}  // namespace HotUpdate
