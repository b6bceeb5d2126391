#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/platform/catalog/ContentSource.h"

namespace Ostrel {

// Writes a catalog with its files: sizes and hashes filled in from the bytes. Used by tests,
// benchmarks and the sample content.
class ContentPackBuilder {
public:
    struct Entry {
        std::string key;
        std::string type;  // "text", "template", "audio", "shader"
        std::string file;
        std::vector<std::string> labels;
        std::vector<std::string> dependencies;
        bool remote = false;
    };

    explicit ContentPackBuilder(std::string catalogId);

    ContentPackBuilder& Add(Entry entry, std::vector<std::uint8_t> bytes);
    ContentPackBuilder& Add(Entry entry, std::string_view text);
    // Remote entries are fetched from this address (placeholders allowed) + "/" + file.
    ContentPackBuilder& SetRemoteBase(std::string address);
    // Where newer versions of this catalog and their hash are published.
    ContentPackBuilder& SetUpdateAddresses(std::string catalogAddress, std::string hashAddress);

    std::string CatalogJson() const;
    // Every file: "catalog.json" and the asset files.
    std::map<std::string, std::vector<std::uint8_t>> Files() const;
    void WriteToFolder(const std::filesystem::path& folder) const;
    std::shared_ptr<MemorySource> ToMemorySource() const;

private:
    std::string id_;
    std::string remoteBase_;
    std::string updateCatalog, updateHash_;
    std::vector<std::pair<Entry, std::vector<std::uint8_t>>> entries_;
};

}  // namespace Ostrel
