/*
 * Finds the canvas and raycaster a window needs and exposes both references to the field visitor.
 * The raycaster depends on the canvas, so a window without a canvas gets neither.
 */
#include "ostrel/ui/core/BaseWindowComponent.h"

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Log.h"
#include "ostrel/platform/engine/SceneObject.h"

namespace Game::UI::Core {

void BaseWindowComponent::CheckComponent() {
    // References that are already set are kept, so calling this again changes nothing once both
    // are present.
    if (!m_PanelCanvas) {
        m_PanelCanvas = GetComponent<Ostrel::Canvas>();
        if (!m_PanelCanvas) {
            Ostrel::Log::Warning("can not find Canvas on window, window = " + GetType().shortName +
                                 ". you should add Canvas component on window's template and enable overrideSorting!");
        }
    }
    if (m_PanelCanvas && !m_PanelRaycaster) {
        m_PanelRaycaster = GetComponent<Ostrel::GraphicRaycaster>();
        // Only a raycaster added here gets these settings; one found on the object keeps its own.
        if (!m_PanelRaycaster) {
            m_PanelRaycaster = GetSceneObject()->AddComponent<Ostrel::GraphicRaycaster>();
            m_PanelRaycaster->ignoreReversedGraphics = true;
            m_PanelRaycaster->blockingObjects = Ostrel::GraphicRaycaster::BlockingObjects::None;
        }
    }
}

void BaseWindowComponent::Reflect(Ostrel::FieldVisitor& visitor) {
    AutoFindFieldComponent::Reflect(visitor);
    visitor.Field("m_PanelCanvas", m_PanelCanvas);
    visitor.Field("m_PanelRaycaster", m_PanelRaycaster);
}

}  // namespace Game::UI::Core
