#pragma once

#include "ostrel/platform/engine/Renderer.h"

namespace Ostrel {

// Draws the particles of the ParticleSystem on the same object.
class ParticleSystemRenderer : public Renderer {
    OSTREL_OBJECT(ParticleSystemRenderer, Renderer)

public:
    ParticleSystemRenderer() = default;
};

}  // namespace Ostrel
