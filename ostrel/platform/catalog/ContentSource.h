#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/engine/EngineError.h"

namespace Ostrel {

// A content file that could not be read; the message names the file and the cause.
class ContentSourceError : public EngineError {
public:
    using EngineError::EngineError;
};

// Where a catalog and its files come from.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // For error texts: the folder, or "memory".
    virtual std::string Describe() const = 0;
    // The file's bytes; ContentSourceError when it is missing or its path is not a plain
    // relative path inside the source.
    virtual std::vector<std::uint8_t> Read(std::string_view file) const = 0;
};

// A folder on disk (the embedded content).
class LocalFolderSource : public ContentSource {
public:
    explicit LocalFolderSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::string Describe() const override { return folder_.string(); }
    std::vector<std::uint8_t> Read(std::string_view file) const override;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Files held in memory, for tests; read through the same paths as a folder.
class MemorySource : public ContentSource {
public:
    std::string Describe() const override { return "memory"; }
    std::vector<std::uint8_t> Read(std::string_view file) const override;
    void Put(std::string file, std::vector<std::uint8_t> bytes) { files_[std::move(file)] = std::move(bytes); }
    void Put(std::string file, std::string_view text) {
        Put(std::move(file), std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    void Remove(const std::string& file) { files_.erase(file); }

private:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files_;
};

namespace ContentPath {
// A relative path that stays inside its folder: not empty, no "..", "." or empty segment,
// not absolute, no backslash, colon or NUL. Answers why not, or an empty text.
std::string Problem(std::string_view path);
inline bool IsSafe(std::string_view path) { return Problem(path).empty(); }
}  // namespace ContentPath

// Lowercase hexadecimal SHA-256.
std::string Sha256Hex(const std::uint8_t* data, std::size_t size);
inline std::string Sha256Hex(const std::vector<std::uint8_t>& bytes) { return Sha256Hex(bytes.data(), bytes.size()); }
std::string Sha256Hex(std::string_view text);

}  // namespace Ostrel
