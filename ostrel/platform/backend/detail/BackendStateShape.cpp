#include "ostrel/platform/backend/detail/BackendStateShape.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "ostrel/platform/engine/PrintableText.h"

namespace Ostrel::BackendStateShape {
namespace {

using Json = nlohmann::json;

enum class Kind { Text, Integer, FiniteNumber };

struct Field {
    const char* name;
    Kind kind;
    bool required = true;
};

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on long operator+ chains at -O3.
std::string Say(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

std::string Named(std::string_view what, const std::string& key) { return Say({what, " '", PrintableText(key), "'"}); }

bool IsKind(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::Text: return value.is_string();
        case Kind::Integer: return value.is_number_integer();
        case Kind::FiniteNumber: return value.is_number() && std::isfinite(value.get<double>());
    }
    return false;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Text: return "a text";
        case Kind::Integer: return "an integer";
        case Kind::FiniteNumber: return "a finite number";
    }
    return "";
}

std::string RecordProblem(const Json& record, const std::string& where, std::initializer_list<Field> fields) {
    if (!record.is_object()) return where + " is not an object";
    for (const Field& field : fields) {
        const auto found = record.find(field.name);
        if (found == record.end()) {
            if (field.required) return Say({where, " has no \"", field.name, "\""});
            continue;
        }
        if (!IsKind(*found, field.kind))
            return Say({"\"", field.name, "\" of ", where, " is not ", KindName(field.kind)});
    }
    return {};
}

// An optional section of the file: an object, when present.
const Json* Section(const Json& state, const char* name, std::string& problem) {
    const auto found = state.find(name);
    if (found == state.end()) return nullptr;
    if (!found->is_object()) problem = Say({"\"", name, "\" is not an object"});
    return found->is_object() ? &*found : nullptr;
}

// {"devices": {device: id}, records: {id: record}}, every device naming a record.
std::string DevicesAndRecords(const Json& state, const char* records, const char* recordName,
                              std::initializer_list<Field> fields) {
    if (!state.is_object()) return "not one JSON object";
    std::string problem;
    const Json* devices = Section(state, "devices", problem);
    const Json* held = Section(state, records, problem);
    if (!problem.empty()) return problem;
    if (held != nullptr) {
        for (const auto& [id, record] : held->items()) {
            if (std::string bad = RecordProblem(record, Named(recordName, id), fields); !bad.empty()) return bad;
        }
    }
    if (devices != nullptr) {
        for (const auto& [device, id] : devices->items()) {
            if (!id.is_string()) return Named("device", device) + " names no " + recordName;
            if (held == nullptr || !held->contains(id.get<std::string>()))
                return Say({Named("device", device), " names ", Named(recordName, id.get<std::string>()),
                            ", which the file does not hold"});
        }
    }
    return {};
}

}  // namespace

std::string AccountsProblem(const Json& state) {
    return DevicesAndRecords(
        state, "accounts", "account",
        {{"nickname", Kind::Text}, {"objectId", Kind::Text}, {"accessTokenDigest", Kind::Text, false}});
}

std::string PlayersProblem(const Json& state) {
    return DevicesAndRecords(state, "players", "player", {{"name", Kind::Text}, {"sessionDigest", Kind::Text, false}});
}

std::string BoardsProblem(const Json& state) {
    if (!state.is_object()) return "not one JSON object";
    for (const auto& [board, entries] : state.items()) {
        if (!entries.is_object()) return Named("leaderboard", board) + " is not an object";
        for (const auto& [player, entry] : entries.items()) {
            std::string bad = RecordProblem(
                entry, Say({"the entry of ", Named("player", player), " on ", Named("leaderboard", board)}),
                {{"score", Kind::FiniteNumber}, {"updatedTime", Kind::Integer}});
            if (!bad.empty()) return bad;
        }
    }
    return {};
}

std::string CloudSavesProblem(const Json& state) {
    if (!state.is_object()) return "not one JSON object";
    for (const auto& [openId, saves] : state.items()) {
        if (!saves.is_array()) return "the cloud saves of " + Named("account", openId) + " are not a list";
        for (std::size_t i = 0; i < saves.size(); ++i) {
            std::string bad =
                RecordProblem(saves[i], Say({"cloud save ", std::to_string(i), " of ", Named("account", openId)}),
                              {{"name", Kind::Text},
                               {"summary", Kind::Text},
                               {"gameFilePath", Kind::Text},
                               {"objectId", Kind::Text},
                               {"modifiedAt", Kind::Integer},
                               {"createdAt", Kind::Integer}});
            if (!bad.empty()) return bad;
        }
    }
    return {};
}

}  // namespace Ostrel::BackendStateShape
