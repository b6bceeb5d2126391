#pragma once

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/RectTransform.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/VertexHelper.h"

namespace Ostrel {

// Something a canvas draws: a colour, an optional material and whether it catches pointers.
class Graphic : public Component {
    OSTREL_OBJECT(Graphic, Component)

public:
    Ostrel::Color Color() const { return color_; }
    void SetColor(Ostrel::Color value) { color_ = value; }
    // The material set on this graphic, else the default UI material that every graphic
    // without one shares; never none while a player runs.
    Ref<Ostrel::Material> Material() const;
    void SetMaterial(const Ref<Ostrel::Material>& value) { material_ = value; }
    static Ref<Ostrel::Material> DefaultGraphicMaterial();
    Ref<RectTransform> GetRectTransform() const;

    // Builds the graphic's mesh into vh through the overridable mesh-building step.
    void PopulateMesh(VertexHelper& vh) { OnPopulateMesh(vh); }

    bool raycastTarget = true;

    void Reflect(FieldVisitor& visitor) override;

protected:
    Graphic() = default;

    // One quad over the rect in the graphic's colour; a subclass may draw something else.
    virtual void OnPopulateMesh(VertexHelper& vh);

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
