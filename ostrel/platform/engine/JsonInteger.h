#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

namespace Ostrel {

// The value when it is an integer written as one (no fraction, no exponent) that T holds. The
// JSON library keeps integers past the signed 64-bit range as unsigned and would wrap them on
// reading; here they are out of range like any other.
template <std::integral T>
std::optional<T> IntegerOf(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    }
    return std::nullopt;
}

}  // namespace Ostrel
