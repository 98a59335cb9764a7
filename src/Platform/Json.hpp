#pragma once
// The JSON document model and the one reader/writer pair every module uses.
// The writer reproduces the platform encoder's bytes: keys in code-point order,
// "/" escaped as "\/", non-ASCII as raw UTF-8, pretty form `"key" : value` with
// two-space indentation, compact form without whitespace. Invalid UTF-8 in a
// string becomes U+FFFD instead of throwing.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::json;

// A decoding failure: malformed text, a missing key or a value of the wrong type.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

enum class Style { compact, pretty };

// Arrays and objects nested deeper than this are refused by the reader and the
// writer, so no document from outside can exhaust the stack of a recursive walk.
inline constexpr int kMaxNestingDepth = 256;

// Serialises `value`. Object keys are always sorted. Throws JsonError for a
// value nested deeper than kMaxNestingDepth.
std::string write(const Json& value, Style style = Style::compact);

// Parses UTF-8 JSON text; throws JsonError on malformed input or nesting
// deeper than kMaxNestingDepth.
Json parse(std::string_view text);
// Like parse, but returns nothing instead of throwing.
std::optional<Json> tryParse(std::string_view text);

// How many arrays and objects deep the value goes (a scalar is 0). Walks
// without recursion, so it is safe on any value.
int nestingDepth(const Json& value);

// Strict typed reads. A bool is never a number, integers must fit the target
// width exactly (1.0 reads as 1, 1.5 does not), strings are never coerced.
// Each throws JsonError naming the key when the value has another type.
bool asBool(const Json& value, std::string_view what = "value");
std::int64_t asInt64(const Json& value, std::string_view what = "value");
int asInt(const Json& value, std::string_view what = "value");
double asDouble(const Json& value, std::string_view what = "value");
std::string asString(const Json& value, std::string_view what = "value");

// Keyed reads on an object. `require` throws when the key is missing (or the
// container is not an object); `optional` returns nothing when it is missing
// or null, and throws when it is present with a wrong type.
const Json& require(const Json& object, std::string_view key);
template <typename T> T required(const Json& object, std::string_view key);
template <typename T> std::optional<T> optional(const Json& object, std::string_view key);

bool isNullOrMissing(const Json& object, std::string_view key);

// Timestamps as "YYYY-MM-DDTHH:MM:SSZ" (UTC, whole seconds).
std::string formatDate(std::int64_t secondsSinceEpoch);
std::optional<std::int64_t> parseDate(std::string_view text);

} // namespace json
} // namespace platform

#include "Platform/JsonDetail.hpp"
