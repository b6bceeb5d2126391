#pragma once

#include <string>

#include "ostrel/platform/engine/Graphic.h"

namespace Ostrel {

// The text component of the text package: a string drawn in the graphic's colour.
class Text : public MaskableGraphic {
    OSTREL_OBJECT(Text, MaskableGraphic)

public:
    Text() = default;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    std::string text;
    float fontSize = 36;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
