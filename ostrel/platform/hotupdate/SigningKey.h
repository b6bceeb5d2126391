#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/platform/engine/Hex.h"

namespace Ostrel {

// Ed25519 keys as libsodium lays them out (crypto_sign_*).
inline constexpr std::size_t PublicKeySize = 32;
inline constexpr std::size_t SecretKeySize = 64;  // 32-byte seed followed by the public key
inline constexpr std::size_t SignatureSize = 64;

using PublicKey = std::array<std::uint8_t, PublicKeySize>;

struct SigningKeyPair;

// A module-signing secret key. Its bytes are wiped when the holder goes away and it cannot be
// copied, so no stray copies linger in memory.
class SecretKey {
public:
    SecretKey() = default;
    ~SecretKey();
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    SecretKey(SecretKey&& other) noexcept;
    SecretKey& operator=(SecretKey&& other) noexcept;

    // Takes a key in libsodium's 64-byte layout. Throws std::invalid_argument when the size is
    // wrong or the public half does not belong to the seed (a damaged key file).
    static SecretKey FromBytes(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t, SecretKeySize> Bytes() const { return bytes_; }
    PublicKey GetPublicKey() const;

private:
    friend SigningKeyPair GenerateSigningKeyPair();
    std::array<std::uint8_t, SecretKeySize> bytes_{};
};

struct SigningKeyPair {
    PublicKey publicKey{};
    SecretKey secretKey;
};

// A fresh key pair from the system's random source.
SigningKeyPair GenerateSigningKeyPair();

// Reads a public key written as 64 hexadecimal digits (either case; surrounding white space is
// ignored). Throws CodeModuleError (InvalidPublicKey) for anything else, saying that no key is
// configured when the text is empty.
PublicKey ParsePublicKeyHex(std::string_view hex);

}  // namespace Ostrel
