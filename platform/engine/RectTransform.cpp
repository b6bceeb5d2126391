/*
 * Registers RectTransform and hands a visitor the Transform fields first, then its own anchors,
 * pivot, position and size, straight from the members.
 */
#include "platform/engine/RectTransform.h"

#include "platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(RectTransform);

void RectTransform::Reflect(FieldVisitor& visitor) {
    Transform::Reflect(visitor);
    visitor.Field("anchorMin", anchorMin_);
    visitor.Field("anchorMax", anchorMax_);
    visitor.Field("pivot", pivot_);
    visitor.Field("anchoredPosition", anchoredPosition_);
    visitor.Field("sizeDelta", sizeDelta_);
}

}  // namespace Ostrel
