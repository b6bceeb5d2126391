// A metadata image as the boot registers it: read, and recorded only when whole.

#include <cstdlib>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/hotupdate/MetadataImage.h"
#include "ostrel/platform/hotupdate/MetadataRegistry.h"

using namespace Ostrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = Fuzz::Bytes(data, size);
    MetadataImage image;
    const LoadImageErrorCode parsed = ParseMetadataImage(bytes, image);
    if (parsed == LoadImageErrorCode::Ok) {
        if (!IsValidImageName(image.name) || size != 48 + image.name.size()) std::abort();
    } else if (!image.name.empty() || image.describedSize != 0) {
        std::abort();  // a rejected image leaves the record unchanged
    }
    MetadataRegistry registry;
    const LoadImageErrorCode registered = registry.Register(bytes, MetadataMode::SuperSet);
    if (registered != parsed || registry.Count() != (parsed == LoadImageErrorCode::Ok ? 1u : 0u)) std::abort();
    if (parsed == LoadImageErrorCode::Ok && !registry.IsRegistered(image.name)) std::abort();
    // The same image again is refused by name and changes nothing.
    const auto again = parsed == LoadImageErrorCode::Ok ? LoadImageErrorCode::AlreadyRegistered : parsed;
    if (registry.Register(bytes, MetadataMode::SuperSet) != again || registry.Count() > 1) std::abort();
    return 0;
}
