/*
 * Lists the group's settings for a FieldVisitor after those of Component; nothing here applies
 * them to a subtree.
 */
#include "ostrel/platform/engine/CanvasGroup.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(CanvasGroup);

void CanvasGroup::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("alpha", alpha);
    visitor.Field("interactable", interactable);
    visitor.Field("blocksRaycasts", blocksRaycasts);
    visitor.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace Ostrel
