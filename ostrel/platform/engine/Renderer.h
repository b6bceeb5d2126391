#pragma once

#include <string>

#include "ostrel/platform/engine/Component.h"
#include "ostrel/platform/engine/Material.h"

namespace Ostrel {

// Base of the components that draw into the world: a material and a place in the sorting.
class Renderer : public Component {
    OSTREL_OBJECT(Renderer, Component)

public:
    Ref<Ostrel::Material> Material() const { return material_; }
    void SetMaterial(const Ref<Ostrel::Material>& value) { material_ = value; }

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Reflect(FieldVisitor& visitor) override;

protected:
    Renderer() = default;

private:
    Ref<Ostrel::Material> material_;
};

}  // namespace Ostrel
