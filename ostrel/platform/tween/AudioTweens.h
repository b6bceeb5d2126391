#pragma once

#include "ostrel/platform/engine/AudioSource.h"
#include "ostrel/platform/engine/Ref.h"
#include "ostrel/platform/tween/Tween.h"

namespace Ostrel::Tweens {

// The source's volume; the source is the tween's target.
Tween Volume(const Ref<AudioSource>& source, float end, float duration);

}  // namespace Ostrel::Tweens
