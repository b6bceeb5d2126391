#include "ostrel/platform/hotupdate/MetadataRegistry.h"

namespace Ostrel {

MetadataRegistry& MetadataRegistry::Shared() {
    static MetadataRegistry registry;
    return registry;
}

LoadImageErrorCode MetadataRegistry::Register(std::span<const std::uint8_t> bytes, MetadataMode mode) {
    if (mode != MetadataMode::SuperSet) {
        return LoadImageErrorCode::UnsupportedMode;
    }
    MetadataImage image;
    if (const auto code = ParseMetadataImage(bytes, image); code != LoadImageErrorCode::Ok) {
        return code;
    }
    const std::lock_guard lock(mutex_);
    std::string name = image.name;
    if (!images_.try_emplace(std::move(name), std::move(image)).second) {
        return LoadImageErrorCode::AlreadyRegistered;
    }
    return LoadImageErrorCode::Ok;
}

bool MetadataRegistry::IsRegistered(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    return images_.find(name) != images_.end();
}

std::optional<MetadataImage> MetadataRegistry::Find(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    const auto it = images_.find(name);
    if (it == images_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::size_t MetadataRegistry::Count() const {
    const std::lock_guard lock(mutex_);
    return images_.size();
}

}  // namespace Ostrel
