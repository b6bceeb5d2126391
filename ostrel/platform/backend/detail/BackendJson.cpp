#include "ostrel/platform/backend/detail/BackendJson.h"

#include <cstdint>

#include "ostrel/platform/engine/JsonNesting.h"

namespace Ostrel::BackendJson {

nlohmann::json Parse(std::string_view text, std::string& problem) {
    if (NestsDeeperThan(text)) {
        problem = "it nests deeper than " + std::to_string(MaxJsonNesting) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) problem = "it is not valid JSON";
    return parsed;
}

bool IsIntegerIn(const nlohmann::json& value, long long low, long long high) {
    if (!value.is_number_integer()) return false;
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return high >= 0 && number <= static_cast<std::uint64_t>(high) &&
               (low <= 0 || number >= static_cast<std::uint64_t>(low));
    }
    const auto number = value.get<long long>();
    return number >= low && number <= high;
}

}  // namespace Ostrel::BackendJson
