#include "ostrel/platform/engine/Shader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ostrel/platform/engine/FieldVisitor.h"
#include "ostrel/platform/engine/Player.h"
#include "ostrel/platform/engine/Texture.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Shader);

namespace {

// Property ids outlive players: callers keep them in statics for the whole run.
struct PropertyIds {
    std::mutex mutex;
    std::unordered_map<std::string, int> byName;
    std::vector<std::string> names;
};

PropertyIds& Ids() {
    static PropertyIds ids;
    return ids;
}

// The shaders of the build and the global parameters, per player.
class ShaderRegistry {
public:
    explicit ShaderRegistry(Player&) {}

    std::map<std::string, Ref<Shader>, std::less<>> shaders;
    std::unordered_map<int, float> floats;
    std::unordered_map<int, Vector4> vectors;
    std::unordered_map<int, Ref<Texture>> textures;
};

ShaderRegistry& Registry() { return Player::Current().Service<ShaderRegistry>(); }

}  // namespace

Ref<Shader> Shader::Create(std::string name, std::vector<std::string> properties) {
    auto shader = std::make_shared<Shader>();
    shader->SetName(std::move(name));
    shader->properties = std::move(properties);
    return Ref<Shader>(std::move(shader));
}

void Shader::Register(const Ref<Shader>& shader) {
    if (!shader) throw NullReferenceError("cannot register a missing shader");
    Registry().shaders.insert_or_assign(shader->Name(), shader);
}

void Shader::Unregister(std::string_view name) {
    auto& shaders = Registry().shaders;
    if (const auto it = shaders.find(name); it != shaders.end()) shaders.erase(it);
}

Ref<Shader> Shader::Find(std::string_view name) {
    const auto& shaders = Registry().shaders;
    const auto it = shaders.find(name);
    if (it == shaders.end() || !it->second) return {};
    return it->second;
}

int Shader::PropertyToID(std::string_view name) {
    PropertyIds& ids = Ids();
    const std::lock_guard lock(ids.mutex);
    const std::string key(name);
    if (const auto it = ids.byName.find(key); it != ids.byName.end()) return it->second;
    const int id = static_cast<int>(ids.names.size());
    ids.names.push_back(key);
    ids.byName.emplace(key, id);
    return id;
}

std::string Shader::PropertyName(int id) {
    PropertyIds& ids = Ids();
    const std::lock_guard lock(ids.mutex);
    if (id < 0 || static_cast<std::size_t>(id) >= ids.names.size()) return {};
    return ids.names[static_cast<std::size_t>(id)];
}

bool Shader::HasProperty(int id) const {
    const std::string name = PropertyName(id);
    return !name.empty() && std::find(properties.begin(), properties.end(), name) != properties.end();
}

void Shader::SetGlobalFloat(int id, float value) { Registry().floats[id] = value; }

float Shader::GetGlobalFloat(int id) {
    const auto& floats = Registry().floats;
    const auto it = floats.find(id);
    return it == floats.end() ? 0.0f : it->second;
}

void Shader::SetGlobalVector(int id, Vector4 value) { Registry().vectors[id] = value; }

Vector4 Shader::GetGlobalVector(int id) {
    const auto& vectors = Registry().vectors;
    const auto it = vectors.find(id);
    return it == vectors.end() ? Vector4{} : it->second;
}

void Shader::SetGlobalTexture(int id, const Ref<Texture>& value) { Registry().textures[id] = value; }

Ref<Texture> Shader::GetGlobalTexture(int id) {
    const auto& textures = Registry().textures;
    const auto it = textures.find(id);
    return it == textures.end() ? Ref<Texture>{} : it->second;
}

void Shader::Reflect(FieldVisitor& visitor) {
    Object::Reflect(visitor);
    visitor.Field("properties", properties);
}

}  // namespace Ostrel
