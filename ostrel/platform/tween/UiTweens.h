#pragma once

#include <string_view>

#include "ostrel/platform/engine/CanvasGroup.h"
#include "ostrel/platform/engine/Graphic.h"
#include "ostrel/platform/engine/Material.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/tween/Tween.h"

namespace Ostrel::Tweens {

// Shortcuts on UI elements and materials; each tween has the element as its target.
Tween Alpha(const Ref<CanvasGroup>& group, float end, float duration);
// The graphic's alpha alone: red, green and blue stay whatever they are at each step.
Tween Alpha(const Ref<Graphic>& graphic, float end, float duration);
Tween ColorTo(const Ref<Graphic>& graphic, Color end, float duration);
Tween MaterialFloat(const Ref<Material>& material, int propertyId, float end, float duration);
Tween MaterialFloat(const Ref<Material>& material, std::string_view property, float end, float duration);

}  // namespace Ostrel::Tweens
