#pragma once

#include "ostrel/platform/engine/Graphic.h"
#include "ostrel/platform/engine/Texture.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// A UI graphic that draws a texture as it is.
class RawImage : public MaskableGraphic {
    OSTREL_OBJECT(RawImage, MaskableGraphic)

public:
    RawImage() = default;

    Ref<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
