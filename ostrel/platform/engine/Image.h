#pragma once

#include <string>

#include "ostrel/platform/engine/Graphic.h"

namespace Ostrel {

// A UI image drawn from a sprite (named; empty draws a plain rectangle in its colour).
class Image : public MaskableGraphic {
    OSTREL_OBJECT(Image, MaskableGraphic)

public:
    Image() = default;

    // Share of the image drawn, 0..1.
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float value) { fillAmount_ = Mathf::Clamp01(value); }

    std::string sprite;

    void Reflect(FieldVisitor& visitor) override;

private:
    float fillAmount_ = 1;
};

}  // namespace Ostrel
