#pragma once

#include "ostrel/platform/hotupdate/LoadImageErrorCode.h"
#include "ostrel/platform/hotupdate/MetadataImage.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Ostrel {

// How a registered image relates to the code already present. Only SuperSet is offered:
// the image adds to what is there; Consistent answers UnsupportedMode.
enum class MetadataMode { Consistent, SuperSet };

// The process's registered metadata images, keyed by image name. Thread-safe.
class MetadataRegistry {
public:
    // The runtime's one registry; lives for the whole process.
    static MetadataRegistry& Shared();

    MetadataRegistry() = default;
    MetadataRegistry(const MetadataRegistry&) = delete;
    MetadataRegistry& operator=(const MetadataRegistry&) = delete;

    // Validates and records an image. A rejected image leaves the registry unchanged.
    LoadImageErrorCode Register(std::span<const std::uint8_t> bytes, MetadataMode mode);

    bool IsRegistered(std::string_view name) const;
    std::optional<MetadataImage> Find(std::string_view name) const;
    std::size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, MetadataImage, std::less<>> images_;
};

}  // namespace Ostrel
