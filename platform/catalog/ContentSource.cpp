/*
 * Reads content files by relative path, from a folder on disk or from memory, and computes SHA-256
 * digests as hex text. Both sources put the path through the same check before looking anything
 * up, so a name refused by one is refused by the other. Failures are thrown as ContentSourceError
 * with the file named in the message.
 */
#include "platform/catalog/ContentSource.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Files.h"

namespace Ostrel {

namespace ContentPath {
// Answers the reason for refusing a path, or an empty string if it is acceptable. The NUL check
// matters because the system call reads the path only up to the first NUL, which would open
// another file than the one checked.
std::string Problem(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.find('\0') != std::string_view::npos) return "the path holds a NUL character";
    if (path.find('\\') != std::string_view::npos) return "the path holds a backslash";
    if (path.find(':') != std::string_view::npos) return "the path holds a colon";
    if (path.front() == '/') return "the path is absolute";
    std::size_t start = 0;
    // The loop also runs at start == size, which catches a trailing slash: "a/" gives "a" and then
    // an empty segment.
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
// Makes a refused path fit for a message: a line feed becomes \x0a. Bytes from 0x80 up pass
// unchanged, so UTF-8 names stay readable.
std::string Printable(std::string_view path) {
    std::string out;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}
}  // namespace ContentPath

std::vector<std::uint8_t> LocalFolderSource::Read(std::string_view file) const {
    if (const std::string problem = ContentPath::Problem(file); !problem.empty()) {
        throw ContentSourceError("file '" + ContentPath::Printable(file) + "': " + problem);
    }
    const std::filesystem::path path = folder / std::filesystem::path(std::string(file));
    // open, fstat, read, close: content files are small and many.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        throw ContentSourceError("file '" + std::string(file) + "' " +
                                 (error == ENOENT ? "is missing in " + folder.string()
                                                  : "cannot be opened: " + std::string(std::strerror(error))));
    }
    struct stat info {};
    std::vector<std::uint8_t> bytes;
    // A folder can be opened read-only as well, so anything but a regular file is turned away
    // here.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        // One read may return less than asked for, and a signal may interrupt it. A file that
        // shrank meanwhile ends the loop early and fails the length check.
        while (filled < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            filled += static_cast<std::size_t>(n);
        }
        ok = filled == bytes.size();
    }
    ::close(fd);
    // Thrown only after the close, so a failed read does not leak the descriptor.
    if (!ok) throw ContentSourceError("file '" + std::string(file) + "' cannot be read in " + folder.string());
    return bytes;
}

// The caller gets a copy and may change or move it.
std::vector<std::uint8_t> MemorySource::Read(std::string_view file) const {
    if (const std::string problem = ContentPath::Problem(file); !problem.empty()) {
        throw ContentSourceError("file '" + ContentPath::Printable(file) + "': " + problem);
    }
    const auto it = files.find(file);
    if (it == files.end()) throw ContentSourceError("file '" + std::string(file) + "' is missing in memory");
    return it->second;
}

// Gives 64 lower-case digits, two per byte with the high half first: 0xa7 becomes "a7". Callers
// compare digests as plain strings, so the case matters.
std::string Sha256Hex(const std::uint8_t* data, std::size_t size) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, data, size);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(sizeof digest * 2);
    for (const unsigned char b : digest) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string Sha256Hex(std::string_view text) {
    return Sha256Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace Ostrel
