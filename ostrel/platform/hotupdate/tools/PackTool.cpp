// Build-time tool for hot-update content: signing keys, signed code-module packages, metadata
// images and the sizes and hashes of a catalog's entries.

#include "ostrel/platform/catalog/CatalogData.h"
#include "ostrel/platform/catalog/ContentSource.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/StandardStreams.h"
#include "ostrel/platform/hotupdate/CodeModulePackage.h"
#include "ostrel/platform/hotupdate/MetadataImage.h"
#include "ostrel/platform/hotupdate/SigningKey.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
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
    "      metadata image naming NAME and describing DESCRIBED_FILE\n"
    "  ostrel_packtool catalog CATALOG_FILE\n"
    "      fills in the size and sha256 of every entry whose file lies in the catalog's folder,\n"
    "      checks the catalog and prints its own SHA-256 (what its update hash address publishes)\n"
    "  ostrel_packtool --help | --version\n"
    "\n"
    "exit codes: 0 done, 1 failed (the reason on standard error), 2 the command line cannot be used,\n"
    "4 standard output or standard error could not be written\n";

// The exit codes the player uses for the same outcomes.
constexpr int UsageError = 2;
constexpr int OutputFailed = 4;

// A command line the tool cannot use; the message names the problem.
class UsageProblem : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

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

// Entry files are read only once the catalog has passed the checks that keep every file
// inside the catalog's folder.
int Catalog(const std::string& catalogPath) {
    const std::filesystem::path path(catalogPath);
    const Bytes original = Ostrel::Files::ReadAll(catalogPath);
    Ostrel::CatalogData::Parse(original, catalogPath);
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(original.begin(), original.end());
    const std::filesystem::path folder = path.parent_path();
    for (auto& entry : doc["entries"]) {
        const std::string file = entry["file"].get<std::string>();
        const std::filesystem::path at = folder / file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(at, ec)) {
            if (entry.value("remote", false)) continue;  // published elsewhere: keeps what it says
            throw std::runtime_error("entry '" + entry["key"].get<std::string>() + "': no file " + at.string());
        }
        const Bytes bytes = Ostrel::Files::ReadAll(at);
        entry["size"] = bytes.size();
        entry["sha256"] = Ostrel::Sha256Hex(bytes);
    }
    const std::string text = doc.dump(2) + "\n";
    Ostrel::CatalogData::Parse(Bytes(text.begin(), text.end()), catalogPath);
    Ostrel::Files::WriteAtomically(catalogPath, text);
    std::cout << Ostrel::Sha256Hex(text) << "\n";
    return 0;
}

struct Command {
    const char* name;
    const char* operands;  // as the usage text gives them
    std::size_t least;
    std::size_t most;
    int (*run)(const std::vector<std::string>& operands);
};

const Command Commands[] = {
    {"keygen", "SECRET_OUT PUBLIC_HEX_OUT", 2, 2, [](const auto& o) { return KeyGen(o[0], o[1]); }},
    {"sign", "SECRET_KEY SO_FILE PACKAGE_OUT [NAME]", 3, 4,
     [](const auto& o) {
         return Sign(o[0], o[1], o[2], o.size() == 4 ? o[3] : std::filesystem::path(o[1]).filename().string());
     }},
    {"image", "NAME DESCRIBED_FILE IMAGE_OUT", 3, 3, [](const auto& o) { return Image(o[0], o[1], o[2]); }},
    {"catalog", "CATALOG_FILE", 1, 1, [](const auto& o) { return Catalog(o[0]); }},
};

int Run(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageProblem("no command given");
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "ostrel_packtool " << OSTREL_VERSION << "\n";
        return 0;
    }
    for (const Command& command : Commands) {
        if (args[0] != command.name) continue;
        const std::vector<std::string> operands(args.begin() + 1, args.end());
        if (operands.size() < command.least || operands.size() > command.most) {
            throw UsageProblem(std::string(command.name) + " needs " + command.operands + ", not " +
                               std::to_string(operands.size()) + (operands.size() == 1 ? " argument" : " arguments"));
        }
        return command.run(operands);
    }
    throw UsageProblem((args[0].starts_with('-') ? "unknown option '" : "unknown command '") + args[0] + "'");
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 1;
    try {
        exitCode = Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageProblem& problem) {
        std::cerr << "ostrel_packtool: " << problem.what() << "\n(ostrel_packtool --help lists the commands)\n";
        exitCode = UsageError;
    } catch (const std::exception& error) {
        std::cerr << "ostrel_packtool: " << error.what() << '\n';
    }
    return Ostrel::FlushStandardStreams("ostrel_packtool") ? exitCode : OutputFailed;
}
