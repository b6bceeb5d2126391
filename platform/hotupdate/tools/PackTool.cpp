// Build-time tool for hot-update content: signing keys, signed code-module packages, metadata
// images and the sizes and hashes of a catalog's entries.

#include "platform/catalog/CatalogData.h"
#include "platform/catalog/ContentSource.h"
#include "platform/engine/Files.h"
#include "platform/hotupdate/CodeModulePackage.h"
#include "platform/hotupdate/MetadataImage.h"
#include "platform/hotupdate/SigningKey.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Run prints this text to standard output for --help and to standard error, with exit code 2, for
// a command line it cannot match.
constexpr const char* Usage =
    "usage:\n"
    "  ostrel_packtool keygen SECRET_OUT PUBLIC_HEX_OUT\n"
    "      new Ed25519 module-signing key: SECRET_OUT gets the 64-byte secret key (mode 0600,\n"
    "      never overwritten), PUBLIC_HEX_OUT the public key as 64 hexadecimal digits\n"
    "  ostrel_packtool sign SECRET_KEY SO_FILE PACKAGE_OUT [NAME]\n"
    "      signed code-module package of SO_FILE; NAME defaults to SO_FILE's file name\n"
    "  ostrel_packtool image NAME DESCRIBED_FILE IMAGE_OUT\n"
    "      metadata image naming NAME and describing DESCRIBED_FILE\n"
    "  ostrel_packtool catalog CATALOG_FILE\n"
    "      fills in the size and sha256 of every entry whose file lies in the catalog's folder,\n"
    "      checks the catalog and prints its own SHA-256 (what its update hash address publishes)\n"
    "  ostrel_packtool --help\n"
    "\n"
    "exit codes: 0 done, 1 failed (the reason on standard error), 2 the command line cannot be used\n";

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
    // The lambda lets key be const while the raw file buffer is wiped on both ways out. FromBytes
    // has copied the bytes by then, so wiping the buffer does not touch the key. The rethrow
    // passes the original error on to main.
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
    // The package is built completely before the write begins, so an exception while building
    // leaves an existing package file untouched.
    Ostrel::Files::WriteAtomically(packagePath, Ostrel::BuildCodeModulePackage(name, sharedObject, key));
    return 0;
}

int Image(const std::string& name, const std::string& describedPath, const std::string& imagePath) {
    const Bytes described = Ostrel::Files::ReadAll(describedPath);
    // BuildMetadataImage throws std::invalid_argument for a rejected name. It runs before the
    // write, so the output file is not touched in that case.
    Ostrel::Files::WriteAtomically(imagePath, Ostrel::BuildMetadataImage(name, described));
    return 0;
}

// Entry files are read only once the catalog has passed the checks that keep every file
// inside the catalog's folder.
int Catalog(const std::string& catalogPath) {
    const std::filesystem::path path(catalogPath);
    const Bytes original = Ostrel::Files::ReadAll(catalogPath);
    // The result is dropped; the call is made for its checks, which must come before the loop
    // below opens paths taken from the catalog.
    Ostrel::CatalogData::Parse(original, catalogPath);
    // The ordered variant keeps the object keys in their original order, so the rewritten catalog
    // differs in the filled-in values and layout rather than in key order.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(original.begin(), original.end());
    // For a bare file name the parent path is empty, and folder / file is then relative to the
    // working directory: "catalog.json" with the entry file "a.bin" gives "a.bin".
    const std::filesystem::path folder = path.parent_path();
    // Entries are taken by reference so that the new values land in doc. Nothing is written to
    // disk inside the loop, so a failure at a later entry leaves the catalog file as it was.
    for (auto& entry : doc["entries"]) {
        const std::string file = entry["file"].get<std::string>();
        const std::filesystem::path at = folder / file;
        std::error_code ec;
        // The error_code overload does not throw: a lookup that fails counts as "no regular file",
        // as does a directory.
        if (!std::filesystem::is_regular_file(at, ec)) {
            if (entry.value("remote", false)) continue;  // published elsewhere: keeps what it says
            throw std::runtime_error("entry '" + entry["key"].get<std::string>() + "': no file " + at.string());
        }
        // An entry marked remote also gets here when its file exists locally, and its size and
        // hash are then refreshed like the others.
        const Bytes bytes = Ostrel::Files::ReadAll(at);
        entry["size"] = bytes.size();
        entry["sha256"] = Ostrel::Sha256Hex(bytes);
    }
    const std::string text = doc.dump(2) + "\n";
    // The finished text goes through the same checks as the input before it replaces the catalog,
    // so a result that fails them is never written.
    Ostrel::CatalogData::Parse(Bytes(text.begin(), text.end()), catalogPath);
    Ostrel::Files::WriteAtomically(catalogPath, text);
    // The hash covers the text exactly as handed to the write, including the final newline.
    // Changing the indentation or that newline changes the printed value.
    std::cout << Ostrel::Sha256Hex(text) << "\n";
    return 0;
}

// A command is matched together with its exact argument count, the command word included: "image"
// needs 4. A known command with the wrong count therefore falls through to the usage text and exit
// code 2.
int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    if (args.size() == 2 && args[0] == "catalog") {
        return Catalog(args[1]);
    }
    if (args.size() == 3 && args[0] == "keygen") {
        return KeyGen(args[1], args[2]);
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "sign") {
        // The default name drops the folders: "out/lib/game.so" becomes "game.so".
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
        // The program's own name is skipped, so args[0] is the command. Standard exceptions from
        // the commands end up in the handler below and become exit code 1.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "ostrel_packtool: " << error.what() << '\n';
        return 1;
    }
}
