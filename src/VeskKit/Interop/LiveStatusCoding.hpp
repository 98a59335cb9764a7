#pragma once
// Member readers and writers shared by the live-status records: whole-second
// UTC dates, finite numbers only, strict element types in arrays, and the
// default-when-missing reads of the two tolerant decoders.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON.hpp"

namespace vesk::suite::coding {

// Throws platform::JSONError for a non-finite date or number.
std::string formatTimestamp(double seconds);
double finite(double value, std::string_view key);

double readTimestamp(const platform::JSON& object, std::string_view key);
float readFloat(const platform::JSON& object, std::string_view key);
std::vector<std::string> readStrings(const platform::JSON& object, std::string_view key);
std::vector<std::int32_t> readInt32s(const platform::JSON& object, std::string_view key);
// Throws unless `json` is an object; `what` names the record.
void requireObject(const platform::JSON& json, std::string_view what);

// The value when present, `fallback` when the key is missing or null; a
// present value of the wrong type throws.
template <typename T> T readOr(const platform::JSON& object, std::string_view key, T fallback) {
    auto value = platform::json::optional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

// Writes `value` under `key` only when present.
template <typename T> void writeOptional(platform::JSON& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = *value;
}

} // namespace vesk::suite::coding
