/*
 * Builds fades, colour changes and material property changes on the To functions. The CanvasGroup
 * fade writes its field directly, while the others go through lambdas that capture their own
 * reference, so the caller's may go away.
 */
#include "ostrel/platform/tween/UiTweens.h"

#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/tween/Tweens.h"

namespace Ostrel::Tweens {

Tween Alpha(const Ref<CanvasGroup>& group, float end, float duration) {
    // A destroyed group still has its memory: the tween starts and ends quietly, as others do.
    return To(group, &CanvasGroup::alpha, end, duration);
}

Tween Alpha(const Ref<Graphic>& graphic, float end, float duration) {
    // The lambdas test nothing themselves; the target passed last is what ends the tween once the
    // graphic is destroyed.
    return To([graphic] { return graphic->Color().a; },
              [graphic](float v) {
                  Color c = graphic->Color();
                  c.a = v;
                  graphic->SetColor(c);
              },
              end, duration, graphic);
}

// Replaces all four channels at each step, so beside an Alpha tween on the same graphic the later
// step decides the alpha.
Tween ColorTo(const Ref<Graphic>& graphic, Color end, float duration) {
    return To([graphic] { return graphic->Color(); }, [graphic](Color c) { graphic->SetColor(c); }, end, duration,
              graphic);
}

Tween MaterialFloat(const Ref<Material>& material, int propertyId, float end, float duration) {
    return To([material, propertyId] { return material->GetFloat(propertyId); },
              [material, propertyId](float v) { material->SetFloat(propertyId, v); }, end, duration, material);
}

Tween MaterialFloat(const Ref<Material>& material, std::string_view property, float end, float duration) {
    // The name is resolved once here, so the steps work with the integer id.
    return MaterialFloat(material, Shader::PropertyToID(property), end, duration);
}

}  // namespace Ostrel::Tweens
