#pragma once

#include "ostrel/foundation/AutoFindFieldComponent.h"
#include "ostrel/platform/engine/Canvas.h"
#include "ostrel/platform/engine/GraphicRaycaster.h"
#include "ostrel/platform/engine/Ref.h"

namespace Game::UI::Core {

// Base of every window: its canvas and graphic raycaster, looked up or added at set-up.
class BaseWindowComponent : public AutoFindFieldComponent {
    OSTREL_OBJECT(BaseWindowComponent, AutoFindFieldComponent)

public:
    const Ostrel::Ref<Ostrel::Canvas>& panelCanvas() const { return m_PanelCanvas; }
    const Ostrel::Ref<Ostrel::GraphicRaycaster>& panelRaycaster() const { return m_PanelRaycaster; }

    void Reflect(Ostrel::FieldVisitor& visitor) override;

protected:
    BaseWindowComponent() = default;

    void OnCreate() override {}
    void OnFirstFrame() override {}
    void OnEnable() override {}
    void OnDisable() override {}
    void OnFrame() override {}
    void OnFrameEnd() override {}
    void OnDestroy() override {}

    // Takes the canvas on the window's own object when none is set (warning when there is
    // none), then the raycaster beside it, adding one set to ignore reversed graphics and be
    // blocked by nothing when there is none.
    void CheckComponent();

    Ostrel::Ref<Ostrel::Canvas> m_PanelCanvas;
    Ostrel::Ref<Ostrel::GraphicRaycaster> m_PanelRaycaster;
};

}  // namespace Game::UI::Core
