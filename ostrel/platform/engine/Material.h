#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Texture.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// A shader with parameter values, shared by whatever draws with it. Parameters are kept by
// property id (Shader::PropertyToID); a colour and a vector share one slot, as in shaders.
class Material : public Object {
    OSTREL_OBJECT(Material, Object)

public:
    Material() = default;
    static Ref<Material> Create(const Ref<Shader>& shader);
    // A new material with the shader and every value of the original.
    static Ref<Material> CreateCopy(const Ref<Material>& original);

    Ref<Shader> GetShader() const { return shader; }
    void SetShader(const Ref<Shader>& value) { shader = value; }
    // The shader's name; empty without a shader.
    std::string ShaderName() const;

    // A value set on the material, or a parameter its shader declares.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void SetFloat(int id, float value) { floats_[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    // 0 when never set.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }

    void SetVector(int id, Vector4 value) { vectors_[id] = value; }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }

    void SetColor(int id, Color value) { SetVector(id, Vector4{value.r, value.g, value.b, value.a}); }
    void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }

    void SetTexture(int id, const Ref<Texture>& value) { textures_[id] = value; }
    void SetTexture(std::string_view name, const Ref<Texture>& value) { SetTexture(Shader::PropertyToID(name), value); }
    Ref<Texture> GetTexture(int id) const;
    Ref<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

    Ref<Shader> shader;

    void Reflect(FieldVisitor& visitor) override;

private:
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, Vector4> vectors_;
    std::unordered_map<int, Ref<Texture>> textures_;
};

}  // namespace Ostrel
