/*
 * Registers the two graphic types and passes their fields to a visitor, each class handing on its
 * base's fields before its own.
 */
#include "platform/engine/Graphic.h"

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/RectTransform.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Graphic);
OSTREL_REGISTER_TYPE(MaskableGraphic);

Ref<RectTransform> Graphic::GetRectTransform() const { return RefCast<RectTransform>(GetTransform()); }

// The colour and material members are visited directly, without SetColor or SetMaterial.
void Graphic::Reflect(FieldVisitor& visitor) {
    Component::Reflect(visitor);
    visitor.Field("color", color_);
    visitor.Field("material", material_);
    visitor.Field("raycastTarget", raycastTarget);
}

void MaskableGraphic::Reflect(FieldVisitor& visitor) {
    Graphic::Reflect(visitor);
    visitor.Field("maskable", maskable);
}

}  // namespace Ostrel
