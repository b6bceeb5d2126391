/*
 * Registers the TextAsset type and creates named instances that take over the given bytes without
 * changing them.
 */
#include "ostrel/platform/catalog/TextAsset.h"

namespace Ostrel {

OSTREL_REGISTER_TYPE(TextAsset);

Ref<TextAsset> TextAsset::Create(std::string name, std::vector<std::uint8_t> bytes) {
    auto asset = std::make_shared<TextAsset>();
    asset->SetName(std::move(name));
    asset->bytes_ = std::move(bytes);
    return Ref<TextAsset>(asset);
}

}  // namespace Ostrel
