/*
 * Passes a gray request to the UIGray on the target's object and drops the returned task; an empty
 * target is ignored.
 */
#include "ostrel/ui/widgets/GrayExtensions.h"

#include "ostrel/foundation/SceneObjectExtensions.h"
#include "ostrel/ui/widgets/UIGray.h"

namespace Game::MethodExtensions {

void SetGray(const Ostrel::Ref<Ostrel::MaskableGraphic>& tar, bool isGray) {
    if (!tar) return;
    const auto gray = GetOrAddComponent<UIGray>(tar);
    if (!gray) return;
    gray->SetIsGray(isGray).Forget();
}

}  // namespace Game::MethodExtensions
