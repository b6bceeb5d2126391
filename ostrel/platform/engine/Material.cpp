/*
 * Keeps a material's own values in one map per kind, keyed by property id, beside its shader. The
 * getters read only these maps and answer zeros or an empty reference for an id that is not set.
 * HasProperty asks the shader as well, so it can be true where a getter still answers that
 * default.
 */
#include "ostrel/platform/engine/Material.h"

#include <memory>

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Material);

Ref<Material> Material::Create(const Ref<Shader>& shader) {
    auto material = std::make_shared<Material>();
    material->shader = shader;
    if (shader) material->SetName(shader->Name());
    return Ref<Material>(std::move(material));
}

Ref<Material> Material::CreateCopy(const Ref<Material>& original) {
    if (!original) throw NullReferenceError("cannot copy a missing material");
    auto material = std::make_shared<Material>();
    material->SetName(original->Name());
    material->shader = original->shader;
    // The maps are copied, so later changes to one material's values do not reach the other; the
    // shader and the textures themselves stay shared.
    material->floats_ = original->floats_;
    material->vectors_ = original->vectors_;
    material->textures_ = original->textures_;
    return Ref<Material>(std::move(material));
}

std::string Material::ShaderName() const { return shader ? shader->Name() : std::string{}; }

bool Material::HasProperty(int id) const {
    if (floats_.contains(id) || vectors_.contains(id) || textures_.contains(id)) return true;
    return shader && shader->HasProperty(id);
}

float Material::GetFloat(int id) const {
    const auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(int id) const {
    const auto it = vectors_.find(id);
    return it == vectors_.end() ? Vector4{} : it->second;
}

Color Material::GetColor(int id) const {
    const auto it = vectors_.find(id);
    // Colours are read from the vector map, x to w as red to alpha; an unset id gives transparent
    // black.
    if (it == vectors_.end()) return Color{0, 0, 0, 0};
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

Ref<Texture> Material::GetTexture(int id) const {
    const auto it = textures_.find(id);
    return it == textures_.end() ? Ref<Texture>{} : it->second;
}

void Material::Reflect(FieldVisitor& visitor) {
    Object::Reflect(visitor);
    // The property maps are not shown to visitors, only the shader.
    visitor.Field("shader", shader);
}

}  // namespace Ostrel
