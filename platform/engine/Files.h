#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Ostrel::Files {

// Replaces the file at path with bytes so that a crash leaves the old or the new content
// whole: a temporary file in the same folder is flushed and renamed over it, then the
// folder is flushed. Throws std::filesystem::filesystem_error with the platform's error.
void WriteAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteAtomically(const std::filesystem::path& path, std::string_view text);

// Writes bytes to a new file that its owner alone may read (a secret key); refuses, with
// EEXIST, a path that exists, so nothing already there is ever replaced.
void WriteNewPrivate(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Removes the temporaries of path that WriteAtomically calls killed mid-write left behind:
// only those of processes that are gone, never one a live writer (this process included)
// may still be using. Errors are ignored; nothing else in the folder is touched.
void RemoveStaleTemporaries(const std::filesystem::path& path);

// The whole file; throws std::filesystem::filesystem_error when it cannot be read.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);
std::string ReadAllText(const std::filesystem::path& path);

}  // namespace Ostrel::Files
