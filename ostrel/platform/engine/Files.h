#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Ostrel::Files {

// WriteAtomically's failure after the rename: the file holds the new content.
class FolderFlushError : public std::filesystem::filesystem_error {
public:
    using std::filesystem::filesystem_error::filesystem_error;
};

// Replaces the file at path with bytes so that a crash leaves the old or the new content
// whole: a temporary file in the same folder is flushed and renamed over it, then the
// folder is flushed. Throws std::filesystem::filesystem_error with the platform's error.
// A failure before the rename leaves the old file as it was and no temporary behind. A
// failed folder flush comes after the rename: the new content is in place and reads back,
// but the rename may not outlive a power loss, so the call throws FolderFlushError ("folder
// flush failed", with the platform's error; a file system that offers no folder flush,
// EINVAL, is no failure).
// Temporaries of path that writers killed mid-write left behind are removed first
// (RemoveStaleTemporaries), so that kills never pile them up.
void WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteAtomically(const std::filesystem::path& path, std::string_view text);

// Writes bytes to a new file that its owner alone may read (a secret key); refuses, with
// EEXIST, a path that exists, so nothing already there is ever replaced.
void WriteNewPrivate(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes every byte of text to fd, in one system call when the system takes it whole (short
// writes and interruptions go on where they stopped); throws std::filesystem::filesystem_error
// naming path. Injected write faults apply.
void WriteAll(int fd, std::string_view text, const std::filesystem::path& path);

// Removes the temporaries of path that WriteAtomically calls killed mid-write left behind:
// only those of processes that are gone, never one a live writer (this process included)
// may still be using. Errors are ignored; nothing else in the folder is touched.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// The whole file; throws std::filesystem::filesystem_error when it cannot be read.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
// The same for a path the caller holds as text: it is parsed into a path only for an error.
std::vector<std::uint8_t> ReadAll(const char* path);
std::string ReadAllText(const std::filesystem::path& path);

// The system calls of a write, as a test names them to make one fail.
enum class WriteStep { Open, Write, FileFlush, Close, Rename, FolderFlush };

// While one lives, every write on its thread asks it before each step: a non-zero answer is
// the errno that step fails with, as if the system had answered it. For tests only.
class InjectedWriteFaults {
public:
    using Decide = std::function<int(WriteStep step, const std::filesystem::path& path)>;
    explicit InjectedWriteFaults(Decide decide);
    ~InjectedWriteFaults();
    InjectedWriteFaults(const InjectedWriteFaults&) = delete;
    InjectedWriteFaults& operator=(const InjectedWriteFaults&) = delete;

    int FaultFor(WriteStep step, const std::filesystem::path& path) const;

private:
    Decide decide_;
    const InjectedWriteFaults* previous_;
};

}  // namespace Ostrel::Files
