// Build-time tool for hot-update content: signing keys, signed code-module packages, metadata
// images and the sizes and hashes of a catalog's entries.

#include "platform/catalog/CatalogData.h"
#include "platform/catalog/ContentSource.h"
#include "platform/hotupdate/CodeModulePackage.h"
#include "platform/hotupdate/MetadataImage.h"
#include "platform/hotupdate/SigningKey.h"

#include <sodium.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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
    "  ostrel_packtool --help\n"
    "\n"
    "exit codes: 0 done, 1 failed (the reason on standard error), 2 the command line cannot be used\n";

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(ErrnoText("cannot open", path));
    }
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path);
    }
    return bytes;
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(ErrnoText("cannot write", path));
        }
        written += static_cast<std::size_t>(n);
    }
}

// Writes through a temporary file and a rename, so an interrupted run never leaves a
// half-written output in place of a good one.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error(ErrnoText("cannot create", temporary));
    }
    try {
        WriteAll(fd, bytes, temporary);
    } catch (...) {
        ::close(fd);
        std::remove(temporary.c_str());
        throw;
    }
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string message = ErrnoText("cannot write", path);
        std::remove(temporary.c_str());
        throw std::runtime_error(message);
    }
}

// A secret key is created only where no file exists yet, readable by its owner alone: an
// existing key is never replaced, since packages signed with it would no longer verify.
void WriteSecretFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error(ErrnoText("refusing to write the secret key to", path));
    }
    try {
        WriteAll(fd, bytes, path);
    } catch (...) {
        ::close(fd);
        std::remove(path.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const std::string message = ErrnoText("cannot write", path);
        std::remove(path.c_str());
        throw std::runtime_error(message);
    }
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

int KeyGen(const std::string& secretPath, const std::string& publicPath) {
    const Ostrel::SigningKeyPair pair = Ostrel::GenerateSigningKeyPair();
    WriteSecretFile(secretPath, pair.secretKey.Bytes());
    WriteFileReplacing(publicPath, AsBytes(Ostrel::ToHex(pair.publicKey) + "\n"));
    return 0;
}

int Sign(const std::string& secretPath, const std::string& soPath, const std::string& packagePath,
         const std::string& name) {
    Bytes secretBytes = ReadFile(secretPath);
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
    const Bytes sharedObject = ReadFile(soPath);
    WriteFileReplacing(packagePath, Ostrel::BuildCodeModulePackage(name, sharedObject, key));
    return 0;
}

int Image(const std::string& name, const std::string& describedPath, const std::string& imagePath) {
    const Bytes described = ReadFile(describedPath);
    WriteFileReplacing(imagePath, Ostrel::BuildMetadataImage(name, described));
    return 0;
}

// Entry files are read only once the catalog has passed the checks that keep every file
// inside the catalog's folder.
int Catalog(const std::string& catalogPath) {
    const std::filesystem::path path(catalogPath);
    const Bytes original = ReadFile(catalogPath);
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
        const Bytes bytes = ReadFile(at.string());
        entry["size"] = bytes.size();
        entry["sha256"] = Ostrel::Sha256Hex(bytes);
    }
    const std::string text = doc.dump(2) + "\n";
    Ostrel::CatalogData::Parse(Bytes(text.begin(), text.end()), catalogPath);
    WriteFileReplacing(catalogPath, AsBytes(text));
    std::cout << Ostrel::Sha256Hex(text) << "\n";
    return 0;
}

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
