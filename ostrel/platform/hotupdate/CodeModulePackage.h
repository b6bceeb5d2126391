#pragma once

#include "ostrel/platform/hotupdate/ImageName.h"
#include "ostrel/platform/hotupdate/SigningKey.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

// A code-module package carries one shared object and its Ed25519 signature.
// Layout, all integers little-endian:
//
//   offset   size  field
//   0        4     magic "OSCM" (4F 53 43 4D)
//   4        4     format version, u32 = 1
//   8        64    detached Ed25519 signature of every byte from offset 72 to the end
//   72       2     module name length N, u16, 1..255          (signed)
//   74       N     module name, printable ASCII               (signed)
//   74+N     ...   the shared object, to the end, not empty   (signed)
//
// The name is inside the signed part so that a module cannot be passed off under another name.
inline constexpr std::array<std::uint8_t, 4> CodeModuleMagic{'O', 'S', 'C', 'M'};
inline constexpr std::uint32_t CodeModuleFormatVersion = 1;

// Signs `sharedObject` and lays out the package. Throws std::invalid_argument for a name that
// IsValidImageName rejects or an empty shared object.
std::vector<std::uint8_t> BuildCodeModulePackage(std::string_view name, std::span<const std::uint8_t> sharedObject,
                                                 const SecretKey& secretKey);

struct VerifiedCodeModule {
    std::string name;
    std::vector<std::uint8_t> sharedObject;  // our own copy: the bytes that were verified
};

// Checks the package against `publicKey` and answers its parts. Throws CodeModuleError naming
// the cause. The signature is checked on a private copy, so the caller's buffer changing
// afterwards cannot swap in unverified bytes.
VerifiedCodeModule VerifyCodeModulePackage(std::span<const std::uint8_t> package,
                                           std::span<const std::uint8_t, PublicKeySize> publicKey);

}  // namespace Ostrel
