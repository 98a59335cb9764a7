/*
 * Picks the checked read that fits a requested C++ type at compile time, so keyed reads share the
 * same checks and name the key in their errors.
 */
#pragma once
// Template definitions for JSON.hpp.

#include <type_traits>

namespace platform::json {

namespace detail {
// Types not listed here fall back to nlohmann's own conversion, which does not use `what`.
template <typename T> T read(const JSON& value, std::string_view what) {
    if constexpr (std::is_same_v<T, bool>)
        return asBool(value, what);
    else if constexpr (std::is_same_v<T, int>)
        return asInt(value, what);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return asInt64(value, what);
    else if constexpr (std::is_same_v<T, double>)
        return asDouble(value, what);
    else if constexpr (std::is_same_v<T, std::string>)
        return asString(value, what);
    else if constexpr (std::is_same_v<T, JSON>)
        return value;
    else
        return value.get<T>();
}
} // namespace detail

template <typename T> T required(const JSON& object, std::string_view key) {
    return detail::read<T>(require(object, key), key);
}

// Tests for absence first, so only a present, non-null value can fail on its type.
template <typename T> std::optional<T> optional(const JSON& object, std::string_view key) {
    if (isNullOrMissing(object, key)) return std::nullopt;
    return detail::read<T>(object.at(std::string(key)), key);
}

} // namespace platform::json
