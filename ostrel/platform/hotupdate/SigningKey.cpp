#include "ostrel/platform/hotupdate/SigningKey.h"

#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/detail/Sodium.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace Ostrel {

static_assert(PublicKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(SecretKeySize == crypto_sign_SECRETKEYBYTES);
static_assert(SignatureSize == crypto_sign_BYTES);

SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

SecretKey::SecretKey(SecretKey&& other) noexcept : bytes_(other.bytes_) {
    sodium_memzero(other.bytes_.data(), other.bytes_.size());
}

SecretKey& SecretKey::operator=(SecretKey&& other) noexcept {
    if (this != &other) {
        bytes_ = other.bytes_;
        sodium_memzero(other.bytes_.data(), other.bytes_.size());
    }
    return *this;
}

SecretKey SecretKey::FromBytes(std::span<const std::uint8_t> source) {
    if (source.size() != SecretKeySize) {
        throw std::invalid_argument("secret key must be " + std::to_string(SecretKeySize) + " bytes, got " +
                                    std::to_string(source.size()));
    }
    EnsureSodium();
    SecretKey key;
    std::copy(source.begin(), source.end(), key.bytes_.begin());

    // Rebuild the pair from the seed: a key file with a flipped bit would otherwise sign
    // packages that no deployment accepts.
    SecretKey rebuilt;
    PublicKey publicKey{};
    crypto_sign_seed_keypair(publicKey.data(), rebuilt.bytes_.data(), key.bytes_.data());
    if (sodium_memcmp(rebuilt.bytes_.data(), key.bytes_.data(), SecretKeySize) != 0) {
        throw std::invalid_argument("secret key is damaged: its public half does not match its seed");
    }
    return key;
}

PublicKey SecretKey::GetPublicKey() const {
    PublicKey publicKey{};
    crypto_sign_ed25519_sk_to_pk(publicKey.data(), bytes_.data());
    return publicKey;
}

SigningKeyPair GenerateSigningKeyPair() {
    EnsureSodium();
    SigningKeyPair pair;
    crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.bytes_.data());
    return pair;
}

PublicKey ParsePublicKeyHex(std::string_view hex) {
    constexpr std::string_view whiteSpace = " \t\r\n";
    const auto first = hex.find_first_not_of(whiteSpace);
    hex = first == std::string_view::npos ? std::string_view{} : hex.substr(first);
    hex = hex.substr(0, hex.find_last_not_of(whiteSpace) + 1);

    const auto fail = [] {
        return CodeModuleError(
            CodeModuleErrorKind::InvalidPublicKey,
            "module-signing public key must be " + std::to_string(PublicKeySize * 2) + " hexadecimal digits");
    };
    if (hex.empty()) {
        throw CodeModuleError(CodeModuleErrorKind::InvalidPublicKey,
                              "no module-signing public key is configured: configure the public key of the key "
                              "that signed the module (the 64 hexadecimal digits of the public key file that "
                              "`ostrel_packtool keygen` writes)");
    }
    if (hex.size() != PublicKeySize * 2) {
        throw fail();
    }
    EnsureSodium();
    PublicKey key{};
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) != 0 ||
        length != PublicKeySize || end != hex.data() + hex.size()) {
        throw fail();
    }
    return key;
}

}  // namespace Ostrel
