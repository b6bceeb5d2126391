/*
 * Registers the RawImage type and passes a visitor the base class's fields, then its own two.
 */
#include "ostrel/platform/engine/RawImage.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(RawImage);

void RawImage::Reflect(FieldVisitor& visitor) {
    MaskableGraphic::Reflect(visitor);
    visitor.Field("texture", texture);
    visitor.Field("uvRect", uvRect);
}

}  // namespace Ostrel
