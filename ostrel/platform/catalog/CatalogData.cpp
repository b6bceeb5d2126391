/*
 * Turns the bytes of a catalog file into checked data, or throws a CatalogFormatError at the first
 * problem. The checks run from the outside in: nesting, JSON syntax, the catalog's own fields,
 * then each entry. The order matters, because entries are judged against the remoteBase read
 * before them. Code that receives a CatalogData from here can rely on known types, checked file
 * paths and no key listed twice with the same type.
 */
#include "ostrel/platform/catalog/CatalogData.h"

#include <string_view>

#include <nlohmann/json.hpp>
#include <set>

#include "ostrel/platform/engine/JsonNesting.h"
#include "ostrel/platform/engine/PrintableText.h"

namespace Ostrel {
namespace {

// Only lowercase digits pass: the same digest in capitals is refused.
bool IsHexDigest(const std::string& s) {
    if (s.size() != 64) return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A missing list is an empty one, but a list with a single element that is not a text is refused
// whole.
std::vector<std::string> TextList(const nlohmann::json& j, const char* key, const std::string& where) {
    std::vector<std::string> out;
    if (!j.contains(key)) return out;
    if (!j[key].is_array()) throw CatalogFormatError(where + ": '" + key + "' must be a list of texts");
    for (const auto& v : j[key]) {
        if (!v.is_string()) throw CatalogFormatError(where + ": '" + key + "' must be a list of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// The required flag asks for presence only, so an empty text passes. Callers that need more check
// it themselves, as the id does.
std::string Text(const nlohmann::json& j, const char* key, const std::string& where, bool required) {
    if (!j.contains(key)) {
        if (required) throw CatalogFormatError(where + ": '" + key + "' is missing");
        return {};
    }
    if (!j[key].is_string()) throw CatalogFormatError(where + ": '" + key + "' must be a text");
    return j[key].get<std::string>();
}

// A misspelt field would otherwise be dropped without a word, and what it meant to say lost.
void RefuseUnknownFields(const nlohmann::json& j, const std::set<std::string_view>& known, const std::string& where) {
    for (const auto& [k, v] : j.items()) {
        if (!known.contains(k)) throw CatalogFormatError(where + ": unknown field '" + PrintableText(k) + "'");
    }
}

}  // namespace

CatalogData CatalogData::Parse(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const std::string where = "catalog '" + name + "'";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The depth is measured on the raw text, before the parser builds a tree that deep.
    if (NestsDeeperThan(text)) {
        throw CatalogFormatError(where + ": nests lists and objects deeper than " + std::to_string(MaxJsonNesting) +
                                 " levels");
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Numbers beyond a double's range end here too, as out_of_range.
        throw CatalogFormatError(where + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object()) throw CatalogFormatError(where + ": not a JSON object");
    RefuseUnknownFields(doc, {"id", "remoteBase", "update", "entries"}, where);
    CatalogData data;
    // The hash covers the raw bytes, not the parsed content, so a change of white space alone
    // makes a different catalog.
    data.hash = Sha256Hex(bytes);
    data.id = Text(doc, "id", where, true);
    // The id has to work as a single folder name, so a slash is refused on top of whatever
    // ContentPath::Problem reports: "a/b" fails.
    if (const std::string problem = ContentPath::Problem(data.id);
        !problem.empty() || data.id.find('/') != std::string::npos) {
        throw CatalogFormatError(where + ": id '" + PrintableText(data.id) + "' is not a plain name");
    }
    // Each catalog's downloads sit in a cache folder named by its id, beside the cache's own
    // folder of updated catalogs, which no catalog may take.
    if (data.id == ReservedCatalogId) {
        throw CatalogFormatError(where + ": id '" + data.id + "' is reserved for the download cache's own use");
    }
    data.remoteBase = Text(doc, "remoteBase", where, false);
    // The update block may be left out, but once present it needs both of its texts.
    if (doc.contains("update")) {
        const auto& u = doc["update"];
        if (!u.is_object()) throw CatalogFormatError(where + ": 'update' must be a JSON object");
        RefuseUnknownFields(u, {"catalog", "hash"}, where + ", update");
        data.updateCatalog = Text(u, "catalog", where, true);
        data.updateHash = Text(u, "hash", where, true);
    }
    if (!doc.contains("entries") || !doc["entries"].is_array())
        throw CatalogFormatError(where + ": 'entries' must be a list");
    static const std::set<std::string> types{"text", "template", "audio", "shader"};
    // Holds the pairs of key and type met so far, to find repeats.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& j : doc["entries"]) {
        if (!j.is_object()) throw CatalogFormatError(where + ": an entry is not a JSON object");
        CatalogEntry e;
        e.key = Text(j, "key", where, true);
        // Built as soon as the key is known, so each later error can name the entry. That is why
        // the unknown fields are checked after the key is read.
        const std::string at = where + ", key '" + PrintableText(e.key) + "'";
        RefuseUnknownFields(j, {"key", "type", "file", "labels", "dependencies", "size", "sha256", "remote"}, at);
        e.type = Text(j, "type", at, true);
        if (!types.contains(e.type)) throw CatalogFormatError(at + ": unknown asset type '" + e.type + "'");
        e.file = Text(j, "file", at, true);
        if (const std::string problem = ContentPath::Problem(e.file); !problem.empty()) {
            throw CatalogFormatError(at + ": file '" + PrintableText(e.file) + "': " + problem);
        }
        e.labels = TextList(j, "labels", at);
        e.dependencies = TextList(j, "dependencies", at);
        if (j.contains("size")) {
            // A number from 2^63 up to 2^64 - 1 is an integer to the parser but turns negative as
            // int64, so the second test refuses it. Larger ones, and forms such as 1.0, are
            // floating-point and fail the first test.
            if (!j["size"].is_number_integer() || j["size"].get<std::int64_t>() < 0) {
                throw CatalogFormatError(at + ": 'size' must be a whole number of bytes");
            }
            e.size = j["size"].get<std::int64_t>();
        }
        e.sha256 = Text(j, "sha256", at, false);
        if (!e.sha256.empty() && !IsHexDigest(e.sha256))
            throw CatalogFormatError(at + ": 'sha256' is not a SHA-256 digest");
        if (j.contains("remote")) {
            if (!j["remote"].is_boolean()) throw CatalogFormatError(at + ": 'remote' must be true or false");
            e.remote = j["remote"].get<bool>();
        }
        // A download needs an address to come from and a digest to be checked against. An empty
        // text counts as missing for both.
        if (e.remote && (e.sha256.empty() || data.remoteBase.empty())) {
            throw CatalogFormatError(at + ": a remote entry needs a 'sha256' and the catalog a 'remoteBase'");
        }
        // A key may appear once per type: "a" as text and as audio is fine, "a" as text twice is
        // not.
        if (!seen.emplace(e.key, e.type).second) throw CatalogFormatError(at + ": listed twice as " + e.type);
        // The index is taken before the entry is appended, and the entry is moved last because its
        // key is still in use until then. Entries a/text, b/text, a/audio give keys a, b and the
        // indices 0 and 2 for a.
        auto& indices = data.byKey[e.key];
        if (indices.empty()) data.keys.push_back(e.key);
        indices.push_back(data.entries.size());
        data.entries.push_back(std::move(e));
    }
    // The source is not set here: it is null in the returned data.
    return data;
}

}  // namespace Ostrel
