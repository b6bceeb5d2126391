/*
 * Keeps one parsed metadata image per name in a map, with a mutex around each access to it.
 */
#include "platform/hotupdate/MetadataRegistry.h"

namespace Ostrel {

MetadataRegistry& MetadataRegistry::Shared() {
    static MetadataRegistry registry;
    return registry;
}

LoadImageErrorCode MetadataRegistry::Register(std::span<const std::uint8_t> bytes, MetadataMode mode) {
    if (mode != MetadataMode::SuperSet) {
        return LoadImageErrorCode::UnsupportedMode;
    }
    // Parsed into a local before the lock is taken, so a failed parse changes nothing and a long
    // one blocks no reader.
    MetadataImage image;
    if (const auto code = ParseMetadataImage(bytes, image); code != LoadImageErrorCode::Ok) {
        return code;
    }
    const std::lock_guard lock(mutex);
    // Copied because image itself is moved in the same call. A name already present keeps its
    // first image.
    std::string name = image.name;
    if (!images.try_emplace(std::move(name), std::move(image)).second) {
        return LoadImageErrorCode::AlreadyRegistered;
    }
    return LoadImageErrorCode::Ok;
}

bool MetadataRegistry::IsRegistered(std::string_view name) const {
    const std::lock_guard lock(mutex);
    return images.find(name) != images.end();
}

// Returns a copy, as a reference would be used after the lock is released.
std::optional<MetadataImage> MetadataRegistry::Find(std::string_view name) const {
    const std::lock_guard lock(mutex);
    const auto it = images.find(name);
    if (it == images.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::size_t MetadataRegistry::Count() const {
    const std::lock_guard lock(mutex);
    return images.size();
}

}  // namespace Ostrel
