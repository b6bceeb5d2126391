/*
 * Builds a volume tween whose getter and setter each capture their own copy of the source's Ref.
 */
#include "ostrel/platform/tween/AudioTweens.h"

#include "ostrel/platform/tween/Tweens.h"

namespace Ostrel::Tweens {

Tween Volume(const Ref<AudioSource>& source, float end, float duration) {
    return To([source] { return source->Volume(); }, [source](float v) { source->SetVolume(v); }, end, duration,
              source);
}

}  // namespace Ostrel::Tweens
