#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ostrel/platform/catalog/ContentSource.h"

namespace Ostrel {

// A catalog file that cannot be used; the message names the catalog and the cause.
class CatalogFormatError : public EngineError {
public:
    using EngineError::EngineError;
};

struct CatalogEntry {
    std::string key;
    std::string type;  // "text", "template", "audio", "shader"
    std::string file;
    std::vector<std::string> labels;
    std::vector<std::string> dependencies;
    std::int64_t size = -1;  // -1: not given
    std::string sha256;      // empty: not given (local entries only)
    bool remote = false;
};

// The download cache keeps updated catalogs in a folder of this name beside one folder per
// catalog id, so no catalog may have it as its id.
inline constexpr std::string_view ReservedCatalogId = "catalogs";

// One catalog as read from its file.
struct CatalogData {
    std::string id;
    std::string remoteBase;
    std::string updateCatalog;
    std::string updateHash;
    std::string hash;  // SHA-256 of the file in use
    std::vector<CatalogEntry> entries;
    std::shared_ptr<ContentSource> source;                            // local files
    std::unordered_map<std::string, std::vector<std::size_t>> byKey;  // entry indices per key
    std::vector<std::string> keys;                                    // each key once, in the order of its first entry

    // Parses and checks a catalog; name is used in error texts.
    static CatalogData Parse(const std::vector<std::uint8_t>& bytes, const std::string& name);
};

}  // namespace Ostrel
