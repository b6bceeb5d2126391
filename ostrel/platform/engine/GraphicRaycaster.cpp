/*
 * Shows the raycaster's two settings to field visitors, after the base component's fields; no hit
 * testing happens here.
 */
#include "ostrel/platform/engine/GraphicRaycaster.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(GraphicRaycaster);

void GraphicRaycaster::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("ignoreReversedGraphics", ignoreReversedGraphics);
    visitor.Field("blockingObjects", blockingObjects);
}

}  // namespace Ostrel
