#include "ostrel/platform/engine/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "ostrel/platform/engine/FileDescriptor.h"

namespace Ostrel::Files {
namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// A path given as text becomes a path (parsed into its parts) only for the error.
[[noreturn]] void Fail(const char* what, const char* path) {
    const int error = errno;
    throw std::filesystem::filesystem_error(what, std::filesystem::path(path),
                                            std::error_code(error, std::generic_category()));
}

thread_local const InjectedWriteFaults* injected = nullptr;

// The errno an injected fault gives this step (set as errno), else 0: the call runs.
int InjectedFault(WriteStep step, const std::filesystem::path& path) {
    const int error = injected == nullptr ? 0 : injected->FaultFor(step, path);
    if (error != 0) errno = error;
    return error;
}

void WriteEvery(int fd, const std::uint8_t* data, std::size_t size, const std::filesystem::path& path) {
    while (size > 0) {
        const ssize_t written = InjectedFault(WriteStep::Write, path) != 0 ? -1 : ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("write failed", path);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The process id keeps forked processes, whose generators start alike, apart.
std::string TemporaryName(const std::filesystem::path& path) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(generator() % 1000000000ULL);
}

// The whole file straight into the buffer the caller keeps: sized from the file, read in
// one go, grown only for files that tell no size.
template <class Buffer>
Buffer ReadWhole(const char* path) {
    FileDescriptor fd{::open(path, O_RDONLY | O_CLOEXEC)};
    if (fd.Get() < 0) Fail("cannot open file", path);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) Fail("cannot read file", path);
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        Fail("cannot read a folder", path);
    }
    Buffer bytes(static_cast<std::size_t>(info.st_size), 0);
    // A regular file read to the size it had when opened is whole: one more read to see
    // whether it grew meanwhile would cost a system call on every read for a race whose
    // answer (the file as it was) is as good. Files that tell no size (/proc, pipes) are read
    // to their end.
    const bool sized = S_ISREG(info.st_mode) && !bytes.empty();
    std::size_t filled = 0;
    for (;;) {
        if (sized && filled == bytes.size()) break;
        // At the expected end only a file that tells no size has more: read that into a
        // chunk, so that the buffer is grown only then.
        std::uint8_t chunk[4096];
        const bool atEnd = filled == bytes.size();
        const ssize_t n = atEnd ? ::read(fd.Get(), chunk, sizeof chunk)
                                : ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read failed", path);
        }
        if (n == 0) break;
        if (atEnd) bytes.insert(bytes.end(), chunk, chunk + n);
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

// The process that made a temporary of path, when name is one: "<file>.tmp<pid>-<n>".
std::optional<pid_t> TemporaryOwner(const std::string& name, const std::string& file) {
    const std::string prefix = file + ".tmp";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return std::nullopt;
    const auto digits = [](std::string_view t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

}  // namespace

void RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string file = path.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto owner = TemporaryOwner(it->path().filename().string(), file);
        if (!owner || *owner <= 0 || *owner == ::getpid()) continue;
        // Signal 0 only asks whether the process exists; EPERM means it does.
        if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

void WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        Fail("cannot replace a folder", path);
    }
    // Writers killed mid-write leave their temporaries behind; each write of the name clears them.
    RemoveStaleTemporaries(path);
    // A name left behind by a process killed mid-write is passed over.
    std::filesystem::path temporary;
    int opened = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / TemporaryName(path);
        opened = InjectedFault(WriteStep::Open, temporary) != 0
                     ? -1
                     : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (opened >= 0 || errno != EEXIST) break;
    }
    FileDescriptor fd{opened};
    if (fd.Get() < 0) Fail("cannot create file", temporary);
    try {
        WriteEvery(fd.Get(), bytes.data(), bytes.size(), temporary);
        if (InjectedFault(WriteStep::FileFlush, temporary) != 0 || ::fsync(fd.Get()) != 0)
            Fail("flush failed", temporary);
        // A failed close still releases the descriptor.
        const int injectedClose = InjectedFault(WriteStep::Close, temporary);
        if (::close(fd.Release()) != 0 || injectedClose != 0) {
            if (injectedClose != 0) errno = injectedClose;
            Fail("close failed", temporary);
        }
        if (InjectedFault(WriteStep::Rename, path) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
            Fail("cannot replace file", path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename is only lasting once the folder is flushed; the new content is in place already.
    FileDescriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.Get() < 0 ||
        ((InjectedFault(WriteStep::FolderFlush, folder) != 0 || ::fsync(dir.Get()) != 0) && errno != EINVAL)) {
        throw FolderFlushError("folder flush failed", folder, std::error_code(errno, std::generic_category()));
    }
}

InjectedWriteFaults::InjectedWriteFaults(Decide decide) : decide_(std::move(decide)), previous_(injected) {
    injected = this;
}

InjectedWriteFaults::~InjectedWriteFaults() { injected = previous_; }

int InjectedWriteFaults::FaultFor(WriteStep step, const std::filesystem::path& path) const {
    return decide_ ? decide_(step, path) : 0;
}

void WriteAll(int fd, std::string_view text, const std::filesystem::path& path) {
    WriteEvery(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), path);
}

void WriteAtomically(const std::filesystem::path& path, std::string_view text) {
    WriteAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void WriteNewPrivate(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    FileDescriptor fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (fd.Get() < 0) Fail("refusing to write a new private file over", path);
    try {
        WriteEvery(fd.Get(), bytes.data(), bytes.size(), path);
        if (::fsync(fd.Get()) != 0) Fail("flush failed", path);
        if (::close(fd.Release()) != 0) Fail("close failed", path);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    return ReadWhole<std::vector<std::uint8_t>>(path.c_str());
}

std::vector<std::uint8_t> ReadAll(const char* path) { return ReadWhole<std::vector<std::uint8_t>>(path); }

std::string ReadAllText(const std::filesystem::path& path) { return ReadWhole<std::string>(path.c_str()); }

}  // namespace Ostrel::Files
