// Build-time tool for hot-update content: signing keys, signed code-module packages and
// metadata images.

#include "platform/engine/Files.h"
#include "platform/hotupdate/CodeModulePackage.h"
#include "platform/hotupdate/MetadataImage.h"
#include "platform/hotupdate/SigningKey.h"

#include <sodium.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* Usage =
    "usage:\n"
    "  ostrel_packtool keygen SECRET_OUT PUBLIC_HEX_OUT\n"
    "      new Ed25519 module-signing key: SECRET_OUT gets the 64-byte secret key (mode 0600,\n"
    "      never overwritten), PUBLIC_HEX_OUT the public key as 64 hexadecimal digits\n"
    "  ostrel_packtool sign SECRET_KEY SO_FILE PACKAGE_OUT [NAME]\n"
    "      signed code-module package of SO_FILE; NAME defaults to SO_FILE's file name\n"
    "  ostrel_packtool image NAME DESCRIBED_FILE IMAGE_OUT\n"
    "      metadata image naming NAME and describing DESCRIBED_FILE\n";

int KeyGen(const std::string& secretPath, const std::string& publicPath) {
    const Ostrel::SigningKeyPair pair = Ostrel::GenerateSigningKeyPair();
    // An existing key is never replaced: packages signed with it would no longer verify.
    Ostrel::Files::WriteNewPrivate(secretPath, pair.secretKey.Bytes());
    Ostrel::Files::WriteAtomically(publicPath, Ostrel::ToHex(pair.publicKey) + "\n");
    return 0;
}

int Sign(const std::string& secretPath, const std::string& soPath, const std::string& packagePath,
         const std::string& name) {
    Bytes secretBytes = Ostrel::Files::ReadAll(secretPath);
    const Ostrel::SecretKey key = [&] {
        try {
            auto parsed = Ostrel::SecretKey::FromBytes(secretBytes);
            sodium_memzero(secretBytes.data(), secretBytes.size());
            return parsed;
        } catch (...) {
            sodium_memzero(secretBytes.data(), secretBytes.size());
            throw;
        }
    }();
    const Bytes sharedObject = Ostrel::Files::ReadAll(soPath);
    Ostrel::Files::WriteAtomically(packagePath, Ostrel::BuildCodeModulePackage(name, sharedObject, key));
    return 0;
}

int Image(const std::string& name, const std::string& describedPath, const std::string& imagePath) {
    const Bytes described = Ostrel::Files::ReadAll(describedPath);
    Ostrel::Files::WriteAtomically(imagePath, Ostrel::BuildMetadataImage(name, described));
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "keygen") {
        return KeyGen(args[1], args[2]);
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "sign") {
        const std::string name = args.size() == 5 ? args[4] : std::filesystem::path(args[2]).filename().string();
        return Sign(args[1], args[2], args[3], name);
    }
    if (args.size() == 4 && args[0] == "image") {
        return Image(args[1], args[2], args[3]);
    }
    std::cerr << Usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "ostrel_packtool: " << error.what() << '\n';
        return 1;
    }
}
