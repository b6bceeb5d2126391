#include "ostrel/platform/engine/SpriteRenderer.h"

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(SpriteRenderer);

void SpriteRenderer::Reflect(FieldVisitor& visitor) {
    Renderer::Reflect(visitor);
    visitor.Field("color", color_);
    visitor.Field("size", size_);
    visitor.Field("sprite", sprite);
}

}  // namespace Ostrel
