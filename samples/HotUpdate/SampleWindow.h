#pragma once

#include "ostrel/ui/core/BaseWindow.h"

namespace HotUpdate {

// The sample's window: a panel over a black mask with one "OkButton"; the back key hides it.
// Its template is keyed "SampleWindow".
class SampleWindow : public Game::UI::BaseWindow {
    OSTREL_OBJECT(SampleWindow, Game::UI::BaseWindow)

public:
    SampleWindow() = default;

    int clicks = 0;

protected:
    void OnInitProperty(Game::UI::UIWindowProperty& property) override;
    void OnInit() override;
    void OnShow(const Game::UI::UIWindowContextData::Ptr& showData) override;
    void OnAfterShow(const Game::UI::UIWindowContextData::Ptr& showData) override;
    void OnHide(const Game::UI::UIWindowContextData::Ptr& hideData) override;
    void OnClickButton(const Ostrel::Ref<Ostrel::SceneObject>& go) override;
    void OnClickBgMask() override;
    void OnAndroidBackDown() override;
    void OnDestroyWindow() override;
};

}  // namespace HotUpdate
