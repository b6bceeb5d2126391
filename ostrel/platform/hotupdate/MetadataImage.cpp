#include "ostrel/platform/hotupdate/MetadataImage.h"

#include "ostrel/platform/hotupdate/detail/ByteOrder.h"
#include "ostrel/platform/hotupdate/ImageName.h"
#include "ostrel/platform/hotupdate/detail/Sodium.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace Ostrel {

namespace {

constexpr std::size_t VersionOffset = 4;
constexpr std::size_t NameLengthOffset = 6;
constexpr std::size_t NameOffset = 8;
constexpr std::size_t TailSize = 8 + 32;  // described size + hash

}  // namespace

LoadImageErrorCode ParseMetadataImage(std::span<const std::uint8_t> bytes, MetadataImage& image) {
    using ByteOrder::ReadLittle;
    if (bytes.size() < MetadataImageMagic.size() ||
        !std::equal(MetadataImageMagic.begin(), MetadataImageMagic.end(), bytes.begin())) {
        return LoadImageErrorCode::BadImageFormat;
    }
    if (bytes.size() < NameLengthOffset) {
        return LoadImageErrorCode::Truncated;
    }
    if (ReadLittle(bytes, VersionOffset, 2) != MetadataImageVersion) {
        return LoadImageErrorCode::UnsupportedVersion;
    }
    if (bytes.size() < NameOffset) {
        return LoadImageErrorCode::Truncated;
    }
    const std::size_t nameLength = ReadLittle(bytes, NameLengthOffset, 2);
    if (nameLength == 0 || nameLength > MaxImageNameLength) {
        return LoadImageErrorCode::InvalidName;
    }
    const std::size_t end = NameOffset + nameLength + TailSize;
    if (bytes.size() < end) {
        return LoadImageErrorCode::Truncated;
    }
    if (bytes.size() > end) {
        return LoadImageErrorCode::BadImageFormat;
    }
    const auto nameBytes = bytes.subspan(NameOffset, nameLength);
    std::string name(nameBytes.begin(), nameBytes.end());
    if (!IsValidImageName(name)) {
        return LoadImageErrorCode::InvalidName;
    }
    const std::size_t sizeOffset = NameOffset + nameLength;
    image.name = std::move(name);
    image.describedSize = ReadLittle(bytes, sizeOffset, 8);
    const auto hash = bytes.subspan(sizeOffset + 8, 32);
    std::copy(hash.begin(), hash.end(), image.describedSha256.begin());
    return LoadImageErrorCode::Ok;
}

std::vector<std::uint8_t> BuildMetadataImage(std::string_view name, std::span<const std::uint8_t> described) {
    if (!IsValidImageName(name)) {
        throw std::invalid_argument("metadata image name must be 1..255 printable ASCII characters");
    }
    EnsureSodium();
    std::array<std::uint8_t, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), described.data(), described.size());

    std::vector<std::uint8_t> out(MetadataImageMagic.begin(), MetadataImageMagic.end());
    out.reserve(NameOffset + name.size() + TailSize);
    ByteOrder::AppendLittle(out, MetadataImageVersion, 2);
    ByteOrder::AppendLittle(out, name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
    ByteOrder::AppendLittle(out, described.size(), 8);
    out.insert(out.end(), hash.begin(), hash.end());
    return out;
}

}  // namespace Ostrel
