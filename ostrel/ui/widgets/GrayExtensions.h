#pragma once

#include "ostrel/platform/engine/Graphic.h"
#include "ostrel/platform/engine/Ref.h"

namespace Game::MethodExtensions {

// Grays out (or back) the UI under tar's object through its UIGray, added when missing. Does
// not wait for the gray shader; a failure goes to the log as an unobserved task exception.
void SetGray(const Ostrel::Ref<Ostrel::MaskableGraphic>& tar, bool isGray);

}  // namespace Game::MethodExtensions
