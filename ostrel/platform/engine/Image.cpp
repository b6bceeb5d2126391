/*
 * Adds the sprite name and the fill share to the inherited fields that visitors see.
 */
#include "ostrel/platform/engine/Image.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Image);

void Image::Reflect(FieldVisitor& visitor) {
    MaskableGraphic::Reflect(visitor);
    visitor.Field("sprite", sprite);
    visitor.Field("fillAmount", fillAmount_);
}

}  // namespace Ostrel
