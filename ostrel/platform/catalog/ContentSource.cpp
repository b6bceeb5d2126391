/*
 * Reads content files by relative path from a folder or from memory, and computes the SHA-256 text
 * of bytes. Both Read methods first ask ContentPath::Problem about the path and throw
 * ContentSourceError with its answer, so memory refuses the same paths as the disk. A missing file
 * is reported as that error type as well.
 */
#include "ostrel/platform/catalog/ContentSource.h"

#include <nettle/sha2.h>

#include <array>

#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Hex.h"
#include "ostrel/platform/engine/PrintableText.h"

namespace Ostrel {

namespace ContentPath {
std::string Problem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.find('\0') != std::string_view::npos) return "the path holds a NUL character";
    if (path.find('\\') != std::string_view::npos) return "the path holds a backslash";
    if (path.find(':') != std::string_view::npos) return "the path holds a colon";
    if (path.front() == '/') return "the path is absolute";
    std::size_t start = 0;
    // The test is <= so that a trailing slash is caught: "a/" leaves start at 2, equal to the
    // size, and the next pass finds an empty segment. For "a" start also becomes 2, but the size
    // is 1, so the loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "the path has an empty segment";
        if (segment == "..") return "the path leaves its folder (\"..\")";
        if (segment == ".") return "the path has a \".\" segment";
        start = end + 1;
    }
    return {};
}
}  // namespace ContentPath

std::vector<std::uint8_t> LocalFolderSource::Read(std::string_view file) const {
    if (const std::string problem = ContentPath::Problem(file); !problem.empty()) {
        // A refused path can hold a NUL, so it goes through PrintableText; past this check the
        // name is put into messages as it is.
        throw ContentSourceError("file '" + PrintableText(file) + "': " + problem);
    }
    // folder_ / file, without parsing either into parts on every read: file is relative and
    // plain (checked above).
    std::string path = folder_.native();
    // With an empty folder_ no slash is added, as it would turn the relative file into an absolute
    // path.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(file);
    try {
        return Files::ReadAll(path.c_str());
    } catch (const std::filesystem::filesystem_error& e) {
        const bool missing = e.code() == std::errc::no_such_file_or_directory;
        throw ContentSourceError("file '" + std::string(file) + "' " +
                                 (missing ? "is missing in " + folder_.string()
                                          : "cannot be read in " + folder_.string() + ": " + e.code().message()));
    }
}

std::vector<std::uint8_t> MemorySource::Read(std::string_view file) const {
    if (const std::string problem = ContentPath::Problem(file); !problem.empty()) {
        throw ContentSourceError("file '" + PrintableText(file) + "': " + problem);
    }
    // The map's transparent comparison lets a string_view be looked up without building a string.
    const auto it = files_.find(file);
    if (it == files_.end()) throw ContentSourceError("file '" + std::string(file) + "' is missing in memory");
    return it->second;
}

std::string Sha256Hex(const std::uint8_t* data, std::size_t size) {
    // Nettle's, as it uses the processor's SHA instructions where there are some: every
    // local asset is checked against its hash on each load, and a large one is hashed whole.
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, size, data);
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    // The digest's 32 bytes become 64 characters.
    return ToHex(digest);
}

std::string Sha256Hex(std::string_view text) {
    return Sha256Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace Ostrel
