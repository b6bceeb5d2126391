/*
 * Collects entries with their bytes in memory and turns them into a catalog document plus the
 * files it lists. The adding and setting calls only store what they are given and return the
 * builder, so they chain. Sizes and hashes are worked out from the stored bytes when CatalogJson
 * runs. Files puts that text beside the asset bytes, and WriteToFolder and ToMemorySource both
 * start from its result, so they deliver the same set.
 */
#include "ostrel/platform/catalog/ContentPackBuilder.h"

#include <nlohmann/json.hpp>

#include "ostrel/platform/engine/Files.h"

namespace Ostrel {

ContentPackBuilder::ContentPackBuilder(std::string catalogId) : id_(std::move(catalogId)) {}

ContentPackBuilder& ContentPackBuilder::Add(Entry entry, std::vector<std::uint8_t> bytes) {
    entries_.emplace_back(std::move(entry), std::move(bytes));
    return *this;
}

ContentPackBuilder& ContentPackBuilder::Add(Entry entry, std::string_view text) {
    return Add(std::move(entry), std::vector<std::uint8_t>(text.begin(), text.end()));
}

ContentPackBuilder& ContentPackBuilder::SetRemoteBase(std::string address) {
    remoteBase_ = std::move(address);
    return *this;
}

ContentPackBuilder& ContentPackBuilder::SetUpdateAddresses(std::string catalogAddress, std::string hashAddress) {
    updateCatalog = std::move(catalogAddress);
    updateHash_ = std::move(hashAddress);
    return *this;
}

std::string ContentPackBuilder::CatalogJson() const {
    nlohmann::json doc;
    doc["id"] = id_;
    if (!remoteBase_.empty()) doc["remoteBase"] = remoteBase_;
    // The catalog address alone decides on this block: while it is empty, a hash address that was
    // set is left out too.
    if (!updateCatalog.empty()) doc["update"] = {{"catalog", updateCatalog}, {"hash", updateHash_}};
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [e, bytes] : entries_) {
        nlohmann::json j{
            {"key", e.key}, {"type", e.type}, {"file", e.file}, {"size", bytes.size()}, {"sha256", Sha256Hex(bytes)}};
        if (!e.labels.empty()) j["labels"] = e.labels;
        if (!e.dependencies.empty()) j["dependencies"] = e.dependencies;
        if (e.remote) j["remote"] = true;
        list.push_back(std::move(j));
    }
    doc["entries"] = std::move(list);
    return doc.dump(2);
}

std::map<std::string, std::vector<std::uint8_t>> ContentPackBuilder::Files() const {
    std::map<std::string, std::vector<std::uint8_t>> files;
    const std::string catalog = CatalogJson();
    files["catalog.json"] = std::vector<std::uint8_t>(catalog.begin(), catalog.end());
    // The map is keyed by file name, so of several entries naming one file the bytes added last
    // are kept.
    for (const auto& [e, bytes] : entries_) files[e.file] = bytes;
    return files;
}

void ContentPackBuilder::WriteToFolder(const std::filesystem::path& folder) const {
    for (const auto& [file, bytes] : Files()) {
        const std::filesystem::path path = folder / file;
        // An entry's file may name subfolders, as in "ui/panel.json", so the parent must exist
        // before the write.
        std::filesystem::create_directories(path.parent_path());
        Files::WriteAtomically(path, bytes);
    }
}

std::shared_ptr<MemorySource> ContentPackBuilder::ToMemorySource() const {
    auto source = std::make_shared<MemorySource>();
    for (auto& [file, bytes] : Files()) source->Put(file, bytes);
    return source;
}

}  // namespace Ostrel
