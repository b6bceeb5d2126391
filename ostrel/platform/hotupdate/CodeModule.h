#pragma once

#include "ostrel/platform/hotupdate/SigningKey.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Ostrel {

// A loaded code module. Modules stay loaded for the life of the process: their static
// initialisers have registered types that the rest of the program keeps using, so there is no
// unload. Handles are cheap to copy and all refer to the same loaded module.
class CodeModule {
public:
    // Verifies the package (see CodeModulePackage.h) against the deployment's module-signing
    // public key, then loads its shared object from a sealed in-memory file. The module's static
    // initialisers run during this call, and only after the signature has been checked.
    // Loading the same name again answers the module already loaded; a different module of a
    // loaded name is refused. Throws CodeModuleError naming the cause.
    static CodeModule Load(std::span<const std::uint8_t> package,
                           std::span<const std::uint8_t, PublicKeySize> publicKey);

    // The same, with the public key written as 64 hexadecimal digits (as settings files hold it).
    static CodeModule Load(std::span<const std::uint8_t> package, std::string_view publicKeyHex);

    const std::string& Name() const;
    // SHA-256 of the module's shared object.
    const std::array<std::uint8_t, 32>& Sha256() const;
    // The address of an exported symbol, or nullptr when the module has none of that name.
    void* Symbol(const char* symbolName) const;

    struct Loaded;

private:
    explicit CodeModule(std::shared_ptr<const Loaded> loaded_) : loaded_(std::move(loaded_)) {}

    std::shared_ptr<const Loaded> loaded_;
};

}  // namespace Ostrel
