#include "ostrel/platform/engine/Text.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Text);

void Text::Reflect(FieldVisitor& visitor) {
    MaskableGraphic::Reflect(visitor);
    visitor.Field("text", text);
    visitor.Field("fontSize", fontSize);
}

}  // namespace Ostrel
