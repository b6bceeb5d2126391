#pragma once

#include "ostrel/platform/engine/Component.h"

namespace Ostrel {

// Fades and gates a whole subtree of UI at once.
class CanvasGroup : public Component {
    OSTREL_OBJECT(CanvasGroup, Component)

public:
    CanvasGroup() = default;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
