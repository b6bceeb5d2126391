#pragma once

#include <map>
#include <optional>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/PointerEventData.h"
#include "ostrel/platform/engine/RaycastTargets.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// Turns pointer input (touches by finger id, the default pointer) into pointer events on UI
// objects. Only the current event system (the earliest enabled live one) processes input; it
// does so in its per-frame update, hit testing every pointer that pressed, moved or released.
class EventSystem : public Component {
    OSTREL_OBJECT(EventSystem, Component)

public:
    EventSystem() = default;

    static Ref<EventSystem> Current();

    // Whether the pointer was over a raycast target when it was last seen.
    bool IsPointerOverGameObject() const;
    bool IsPointerOverGameObject(int pointerId) const;
    // The last state of a pointer, or nothing for a pointer never seen.
    std::optional<PointerEventData> GetPointerData(int pointerId) const;

    // A fresh hit test of one screen point against the loaded scenes.
    RaycastResult Raycast(Vector2 screenPosition);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void EnsureTargets();
    PointerEventData& Pointer(int pointerId, Vector2 position);
    void HitTest(PointerEventData& pointer);
    void Press(PointerEventData& pointer);
    void Release(PointerEventData& pointer, bool allowClick);

    std::map<int, PointerEventData> pointers_;
    RaycastTargets targets_;
    bool targetsFresh_ = false;
};

}  // namespace Ostrel
