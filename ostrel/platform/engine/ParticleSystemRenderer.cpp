/*
 * Registers the renderer type; its behaviour all comes from Renderer.
 */
#include "ostrel/platform/engine/ParticleSystemRenderer.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(ParticleSystemRenderer);

}  // namespace Ostrel
