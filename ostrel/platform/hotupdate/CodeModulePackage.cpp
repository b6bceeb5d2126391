#include "ostrel/platform/hotupdate/CodeModulePackage.h"

#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/ImageName.h"
#include "ostrel/platform/hotupdate/detail/ByteOrder.h"
#include "ostrel/platform/hotupdate/detail/Sodium.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace Ostrel {

namespace {

constexpr std::size_t VersionOffset = 4;
constexpr std::size_t SignatureOffset = 8;
constexpr std::size_t SignedOffset = SignatureOffset + SignatureSize;  // 72
constexpr std::size_t NameOffset = SignedOffset + 2;                   // 74

[[noreturn]] void Fail(CodeModuleErrorKind kind, const std::string& message) {
    throw CodeModuleError(kind, "code module package: " + message);
}

void CheckPublicKey(std::span<const std::uint8_t, PublicKeySize> publicKey) {
    if (std::all_of(publicKey.begin(), publicKey.end(), [](std::uint8_t b) { return b == 0; })) {
        Fail(CodeModuleErrorKind::InvalidPublicKey, "public key is all zeros (no module-signing key configured)");
    }
    // The conversion fails for keys that are off the curve or of small order, which no honest
    // signer produces and for which a signature proves nothing.
    std::array<std::uint8_t, crypto_scalarmult_curve25519_BYTES> unused{};
    if (crypto_sign_ed25519_pk_to_curve25519(unused.data(), publicKey.data()) != 0) {
        Fail(CodeModuleErrorKind::InvalidPublicKey, "public key is not a valid Ed25519 public key");
    }
}

}  // namespace

std::vector<std::uint8_t> BuildCodeModulePackage(std::string_view name, std::span<const std::uint8_t> sharedObject,
                                                 const SecretKey& secretKey) {
    if (!IsValidImageName(name)) {
        throw std::invalid_argument("code module name must be 1..255 printable ASCII characters");
    }
    if (sharedObject.empty()) {
        throw std::invalid_argument("code module shared object is empty");
    }
    EnsureSodium();
    std::vector<std::uint8_t> out(CodeModuleMagic.begin(), CodeModuleMagic.end());
    out.reserve(NameOffset + name.size() + sharedObject.size());
    ByteOrder::AppendLittle(out, CodeModuleFormatVersion, 4);
    out.resize(SignedOffset);
    ByteOrder::AppendLittle(out, name.size(), 2);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), sharedObject.begin(), sharedObject.end());

    const std::span<const std::uint8_t> signedPart(out.data() + SignedOffset, out.size() - SignedOffset);
    crypto_sign_detached(out.data() + SignatureOffset, nullptr, signedPart.data(), signedPart.size(),
                         secretKey.Bytes().data());
    return out;
}

VerifiedCodeModule VerifyCodeModulePackage(std::span<const std::uint8_t> package,
                                           std::span<const std::uint8_t, PublicKeySize> publicKey) {
    if (package.size() < CodeModuleMagic.size() ||
        !std::equal(CodeModuleMagic.begin(), CodeModuleMagic.end(), package.begin())) {
        Fail(CodeModuleErrorKind::BadMagic,
             "bad magic (not a code module package): deliver the package that `ostrel_packtool sign SECRET_KEY "
             "MODULE.so PACKAGE_OUT NAME` makes from the module's shared object, not the shared object itself");
    }
    if (package.size() < SignatureOffset) {
        Fail(CodeModuleErrorKind::Truncated, "truncated before the format version");
    }
    const auto version = ByteOrder::ReadLittle(package, VersionOffset, 4);
    if (version != CodeModuleFormatVersion) {
        Fail(CodeModuleErrorKind::UnsupportedVersion, "unsupported format version " + std::to_string(version));
    }
    if (package.size() < NameOffset) {
        Fail(CodeModuleErrorKind::Truncated, "truncated (" + std::to_string(package.size()) +
                                                 " bytes, the header alone takes " + std::to_string(NameOffset) + ")");
    }
    CheckPublicKey(publicKey);
    EnsureSodium();

    std::vector<std::uint8_t> copy(package.begin(), package.end());
    const std::span<const std::uint8_t> bytes(copy);
    const auto signedPart = bytes.subspan(SignedOffset);
    if (crypto_sign_verify_detached(bytes.data() + SignatureOffset, signedPart.data(), signedPart.size(),
                                    publicKey.data()) != 0) {
        Fail(CodeModuleErrorKind::SignatureMismatch,
             "signature does not match the module-signing public key: sign the module again with the secret key "
             "whose public key is configured, or configure the public key of the secret key that signed it");
    }

    // Signed, so what follows was written by the key holder; still malformed layouts are refused.
    const std::size_t nameLength = ByteOrder::ReadLittle(bytes, SignedOffset, 2);
    if (nameLength == 0 || nameLength > MaxImageNameLength) {
        Fail(CodeModuleErrorKind::InvalidName, "module name length " + std::to_string(nameLength) + " is out of range");
    }
    if (bytes.size() <= NameOffset + nameLength) {
        Fail(CodeModuleErrorKind::Truncated, "truncated (no shared object after the module name)");
    }
    const auto nameBytes = bytes.subspan(NameOffset, nameLength);
    VerifiedCodeModule module{std::string(nameBytes.begin(), nameBytes.end()), {}};
    if (!IsValidImageName(module.name)) {
        Fail(CodeModuleErrorKind::InvalidName, "module name is not printable ASCII");
    }
    copy.erase(copy.begin(), copy.begin() + static_cast<std::ptrdiff_t>(NameOffset + nameLength));
    module.sharedObject = std::move(copy);
    return module;
}

}  // namespace Ostrel
