#include "ostrel/platform/engine/Texture.h"

#include <memory>

#include "ostrel/platform/engine/FieldVisitor.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(Texture);
OSTREL_REGISTER_TYPE(RenderTexture);

namespace {
template <class T>
Ref<T> MakeTexture(std::string name, int width, int height) {
    auto texture = std::make_shared<T>();
    texture->SetName(std::move(name));
    texture->width = width;
    texture->height = height;
    return Ref<T>(std::move(texture));
}
}  // namespace

Ref<Texture> Texture::Create(std::string name, int width, int height) {
    return MakeTexture<Texture>(std::move(name), width, height);
}

Ref<RenderTexture> RenderTexture::Create(std::string name, int width, int height) {
    return MakeTexture<RenderTexture>(std::move(name), width, height);
}

void Texture::Reflect(FieldVisitor& visitor) {
    Object::Reflect(visitor);
    visitor.Field("width", width);
    visitor.Field("height", height);
}

}  // namespace Ostrel
