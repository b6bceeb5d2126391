#pragma once

#include <string>

#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

// An image asset; the headless player keeps only its size.
class Texture : public Object {
    OSTREL_OBJECT(Texture, Object)

public:
    Texture() = default;
    static Ref<Texture> Create(std::string name, int width, int height);

    int width = 0;
    int height = 0;

    void Reflect(FieldVisitor& visitor) override;
};

// A texture that a camera draws into.
class RenderTexture : public Texture {
    OSTREL_OBJECT(RenderTexture, Texture)

public:
    RenderTexture() = default;
    static Ref<RenderTexture> Create(std::string name, int width, int height);
};

}  // namespace Ostrel
