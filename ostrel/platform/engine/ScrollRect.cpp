/*
 * Registers the ScrollRect type and shows a visitor its fields, after those of the Component base.
 */
#include "ostrel/platform/engine/ScrollRect.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(ScrollRect);

void ScrollRect::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("content", content);
    visitor.Field("viewport", viewport);
    visitor.Field("horizontal", horizontal);
    visitor.Field("vertical", vertical);
}

}  // namespace Ostrel
