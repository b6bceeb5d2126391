#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

class Texture;

// A shader asset: a name and the parameters it declares. The content system registers the
// shaders of the build with the current player, and code finds them by name.
class Shader : public Object {
    OSTREL_OBJECT(Shader, Object)

public:
    Shader() = default;
    // A new shader, not yet registered.
    static Ref<Shader> Create(std::string name, std::vector<std::string> properties = {});
    // Makes the shader findable by its name for the current player; replaces one of that name.
    static void Register(const Ref<Shader>& shader);
    static void Unregister(std::string_view name);
    // The registered shader of that name, else none.
    static Ref<Shader> Find(std::string_view name);

    // A number for a parameter name, the same for the whole run, so callers may keep it.
    static int PropertyToID(std::string_view name);
    // The name behind an id; empty for an id that no name was given.
    static std::string PropertyName(int id);

    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }

    // Global parameters, seen by every material of the current player.
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyToID(name), value); }
    static float GetGlobalFloat(int id);
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static void SetGlobalVector(int id, Vector4 value);
    static void SetGlobalVector(std::string_view name, Vector4 value) { SetGlobalVector(PropertyToID(name), value); }
    static Vector4 GetGlobalVector(int id);
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static void SetGlobalTexture(int id, const Ref<Texture>& value);
    static void SetGlobalTexture(std::string_view name, const Ref<Texture>& value) {
        SetGlobalTexture(PropertyToID(name), value);
    }
    static Ref<Texture> GetGlobalTexture(int id);
    static Ref<Texture> GetGlobalTexture(std::string_view name) { return GetGlobalTexture(PropertyToID(name)); }

    // Names of the parameters the shader declares.
    std::vector<std::string> properties;

    void Reflect(FieldVisitor& visitor) override;
};

}  // namespace Ostrel
