#pragma once

#include "ostrel/platform/hotupdate/ImageName.h"
#include "ostrel/platform/hotupdate/LoadImageErrorCode.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

// A metadata image describes one code image by name and content hash.
// Layout, all integers little-endian, nothing may follow the last field:
//
//   offset   size  field
//   0        4     magic "OSMI" (4F 53 4D 49)
//   4        2     format version, u16 = 1
//   6        2     name length N, u16, 1..255
//   8        N     name, printable ASCII (0x20..0x7E), no terminator
//   8+N      8     size of the described bytes, u64
//   16+N     32    SHA-256 of the described bytes
//   48+N           end
inline constexpr std::array<std::uint8_t, 4> MetadataImageMagic{'O', 'S', 'M', 'I'};
inline constexpr std::uint16_t MetadataImageVersion = 1;

struct MetadataImage {
    std::string name;
    std::uint64_t describedSize = 0;
    std::array<std::uint8_t, 32> describedSha256{};
};

// Reads an image. Anything not starting with the magic is BadImageFormat; a known start that
// ends early is Truncated. On Ok, `image` holds the fields; otherwise it is left unchanged.
LoadImageErrorCode ParseMetadataImage(std::span<const std::uint8_t> bytes, MetadataImage& image);

// Builds the image describing `described` under `name`. Throws std::invalid_argument for a
// name that IsValidImageName rejects.
std::vector<std::uint8_t> BuildMetadataImage(std::string_view name, std::span<const std::uint8_t> described);

}  // namespace Ostrel
