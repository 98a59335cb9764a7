#pragma once
// One table per enumeration with string raw values, read in both directions:
// case -> raw value, raw value -> case, and the list of cases in declaration
// order. An enumeration opts in by specialising platform::RawValueTable and
// adding PLATFORM_RAW_VALUE_JSON(Type) for its JSON coding.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/JSON.hpp"

namespace platform {

template <typename E, std::size_t N> struct EnumRawValues {
    std::array<std::pair<E, std::string_view>, N> entries;

    constexpr std::string_view rawValue(E value) const {
        for (const auto& [c, raw] : entries)
            if (c == value) return raw;
        return {};
    }
    // Exact, case-sensitive match; nothing for any other text.
    constexpr std::optional<E> fromRawValue(std::string_view raw) const {
        for (const auto& [c, r] : entries)
            if (r == raw) return c;
        return std::nullopt;
    }
    constexpr std::array<E, N> allCases() const {
        std::array<E, N> cases{};
        for (std::size_t i = 0; i < N; ++i) cases[i] = entries[i].first;
        return cases;
    }
};

// Specialised once per enumeration with `static constexpr EnumRawValues<E, N> table`.
template <typename E> struct RawValueTable;

template <typename E> constexpr std::string_view rawValue(E value) { return RawValueTable<E>::table.rawValue(value); }

template <typename E> constexpr std::optional<E> enumFromRawValue(std::string_view raw) {
    return RawValueTable<E>::table.fromRawValue(raw);
}

template <typename E> constexpr auto allCases() { return RawValueTable<E>::table.allCases(); }

namespace detail {

template <typename E> void rawValueToJSON(platform::JSON& json, E value) {
    json = std::string(platform::rawValue(value));
}

// A JSON string that is one of the raw values; anything else is a decoding error.
template <typename E> void rawValueFromJSON(const platform::JSON& json, E& value, std::string_view typeName) {
    const std::string raw = platform::json::asString(json, typeName);
    const auto decoded = enumFromRawValue<E>(raw);
    if (!decoded) throw platform::JSONError(std::string(typeName) + ": unknown value \"" + raw + "\"");
    value = *decoded;
}

} // namespace detail

} // namespace platform

// Non-template overloads win over the library's integer coding of enumerations.
#define PLATFORM_RAW_VALUE_JSON(Type)                                                                                  \
    inline void to_json(platform::JSON& json, Type value) { platform::detail::rawValueToJSON(json, value); }           \
    inline void from_json(const platform::JSON& json, Type& value) {                                                   \
        platform::detail::rawValueFromJSON(json, value, #Type);                                                        \
    }
