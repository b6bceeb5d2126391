// A code-module package as the boot checks it before loading. The first byte picks the half:
// even, the rest is a whole package checked against a key that signed none of it (the
// checks before the signature); odd, the rest is the signed part of a package this target
// signs, so the checks after the signature see every layout. A third way reads the rest as
// the public key text of a settings file.

#include <sodium.h>

#include <cstdlib>
#include <vector>

#include "fuzz/FuzzPlayer.h"
#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/CodeModulePackage.h"
#include "ostrel/platform/hotupdate/ImageName.h"

using namespace Ostrel;

namespace {

const SigningKeyPair& Keys() {
    static const SigningKeyPair keys = GenerateSigningKeyPair();
    return keys;
}

std::vector<std::uint8_t> Signed(std::span<const std::uint8_t> signedPart) {
    std::vector<std::uint8_t> package(CodeModuleMagic.begin(), CodeModuleMagic.end());
    for (int i = 0; i < 4; ++i) package.push_back(static_cast<std::uint8_t>(CodeModuleFormatVersion >> (8 * i)));
    package.resize(8 + SignatureSize);
    package.insert(package.end(), signedPart.begin(), signedPart.end());
    crypto_sign_detached(package.data() + 8, nullptr, signedPart.data(), signedPart.size(),
                         Keys().secretKey.Bytes().data());
    return package;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto rest = Fuzz::Bytes(data + 1, size - 1);
    if (data[0] % 3 == 2) {
        try {
            const PublicKey key = ParsePublicKeyHex(Fuzz::Text(data + 1, size - 1));
            (void)key;
        } catch (const CodeModuleError&) {
        }
        return 0;
    }
    const bool sign = data[0] % 3 == 1;
    const std::vector<std::uint8_t> package = sign ? Signed(rest) : std::vector<std::uint8_t>(rest.begin(), rest.end());
    try {
        const VerifiedCodeModule module = VerifyCodeModulePackage(package, Keys().publicKey);
        // Only a package this target signed can pass, and then its parts are what it signed.
        if (!sign || !IsValidImageName(module.name) || module.sharedObject.empty()) std::abort();
        if (module.name.size() + module.sharedObject.size() + 2 != rest.size()) std::abort();
        if (!std::equal(module.sharedObject.begin(), module.sharedObject.end(),
                        rest.end() - module.sharedObject.size()))
            std::abort();
    } catch (const CodeModuleError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
    }
    return 0;
}
