#pragma once

#include <string>

#include "ostrel/platform/engine/Color.h"
#include "ostrel/platform/engine/Renderer.h"
#include "ostrel/platform/engine/Vector.h"

namespace Ostrel {

// Draws a sprite in the world, tinted by a colour whose channels are kept as given.
class SpriteRenderer : public Renderer {
    OSTREL_OBJECT(SpriteRenderer, Renderer)

public:
    SpriteRenderer() = default;

    Ostrel::Color Color() const { return color_; }
    void SetColor(Ostrel::Color value) { color_ = value; }
    // Drawing size in world units.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 value) { size_ = value; }

    std::string sprite;

    void Reflect(FieldVisitor& visitor) override;

private:
    Ostrel::Color color_ = Ostrel::Color::White();
    Vector2 size_{1, 1};
};

}  // namespace Ostrel
