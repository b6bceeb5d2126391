#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Ref.h"

namespace Ostrel {

// Something a canvas draws: a colour, an optional material and whether it catches pointers.
class Graphic : public Component {
    OSTREL_OBJECT(Graphic, Component)

public:
    Ostrel::Color Color() const { return color_; }
    void SetColor(Ostrel::Color value) { color_ = value; }
    // The material set on this graphic; none draws with the default UI material.
    Ref<Ostrel::Material> Material() const { return material_; }
    void SetMaterial(const Ref<Ostrel::Material>& value) { material_ = value; }
    Ref<RectTransform> GetRectTransform() const;

    bool raycastTarget = true;

    void Reflect(FieldVisitor& visitor) override;

protected:
    Graphic() = default;

private:
    Ostrel::Color color_ = Ostrel::Color::White();
    Ref<Ostrel::Material> material_;
};

// A graphic that masks can clip: images, raw images, texts.
class MaskableGraphic : public Graphic {
    OSTREL_OBJECT(MaskableGraphic, Graphic)

public:
    bool maskable = true;

    void Reflect(FieldVisitor& visitor) override;

protected:
    MaskableGraphic() = default;
};

}  // namespace Ostrel
