/*
 * Registers the Renderer type and shows a visitor its fields, those of the Component base first.
 */
#include "ostrel/platform/engine/Renderer.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Renderer);

void Renderer::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("material", material_);
    visitor.Field("sortingLayerName", sortingLayerName);
    visitor.Field("sortingOrder", sortingOrder);
}

}  // namespace Ostrel
