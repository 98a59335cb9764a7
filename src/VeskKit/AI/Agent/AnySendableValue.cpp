/*
 * Converts a tagged value between its in-memory variant, a plain JSON tree and a wrapped JSON form
 * in which a single case name holds the payload. The plain conversions recurse through the two
 * object helpers at the end and turn input they have no case for into null, while the wrapped
 * decoder throws JSONError on a shape it does not expect. The wrapped form depends on a table of
 * names that runs parallel to Kind, which itself follows the order of the variant's alternatives.
 * The optional accessors convert leniently between scalar kinds and give nothing where they have
 * no rule.
 */
#include "VeskKit/AI/Agent/AnySendableValue.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"

using platform::JSON;
using platform::JSONError;

namespace {

// 2^63: the first double outside the int64 range on the positive side.
constexpr double kInt64Bound = 9223372036854775808.0;
// Indexed by the numeric value of Kind when writing and mapped back to it when reading, so the
// order must match the enumeration. The text is the key in the JSON: the boolean case is written
// as "bool".
constexpr std::array<std::string_view, 6> kCaseNames = {"string", "number", "bool", "array", "object", "null"};
constexpr std::string_view kPayloadKey = "_0";

// The upper bound is exclusive because 2^63 does not fit in an int64, while -2^63 does. Callers
// cast only after this returns true, since casting a double outside the range is undefined
// behaviour.
bool isWholeInInt64Range(double value) {
    return std::isfinite(value) && std::fmod(value, 1.0) == 0.0 && value >= -kInt64Bound && value < kInt64Bound;
}

// The result refers into inner and lives only as long as it does. caseName serves only the error
// text.
const JSON& payload(const JSON& inner, std::string_view caseName) {
    const auto it = inner.find(kPayloadKey);
    if (it == inner.end()) throw JSONError("AnySendableValue." + std::string(caseName) + ": missing \"_0\"");
    return *it;
}

} // namespace

JSON AnySendableValue::toFoundation() const {
    switch (kind()) {
    case Kind::string: return *asString();
    case Kind::number: return JSON(*asNumber());
    case Kind::boolean: return *asBool();
    case Kind::array: {
        JSON list = JSON::array();
        for (const auto& element : *asArray()) list.push_back(element.toFoundation());
        return list;
    }
    case Kind::object: return vesk::agent::objectToFoundation(*asObject());
    case Kind::null: return nullptr;
    }
    return nullptr;
}

AnySendableValue AnySendableValue::fromFoundation(const JSON& value) {
    switch (value.type()) {
    case JSON::value_t::string: return string(value.get<std::string>());
    case JSON::value_t::boolean: return boolean(value.get<bool>());
    // Integers become doubles, so beyond 2^53 the last digits may change: 9007199254740993 is
    // stored as 9007199254740992.
    case JSON::value_t::number_integer: return number(static_cast<double>(value.get<std::int64_t>()));
    case JSON::value_t::number_unsigned: return number(static_cast<double>(value.get<std::uint64_t>()));
    case JSON::value_t::number_float: return number(value.get<double>());
    case JSON::value_t::array: {
        Array list;
        list.reserve(value.size());
        for (const auto& element : value) list.push_back(fromFoundation(element));
        return array(std::move(list));
    }
    case JSON::value_t::object: return object(vesk::agent::objectFromFoundation(value));
    // Binary and discarded values have no case in Kind, so they end up as null too.
    case JSON::value_t::null:
    case JSON::value_t::binary:
    case JSON::value_t::discarded: break;
    }
    return null();
}

std::optional<std::string> AnySendableValue::stringValue() const {
    if (const auto* s = asString()) return *s;
    if (const auto* d = asNumber()) {
        // 3.0 is formatted as the integer 3, while 2.5, or a whole value beyond int64 such as
        // 1e300, goes to the floating-point formatter.
        if (isWholeInInt64Range(*d)) return platform::numbers::integer(static_cast<std::int64_t>(*d));
        return platform::numbers::shortest(*d);
    }
    if (const auto* b = asBool()) return *b ? "true" : "false";
    return std::nullopt;
}

// A string always gives an answer: "Yes" is true, and text outside the three accepted words, even
// an empty string, is false. A number gives nothing, so 1 is not read as true although the string
// "1" is.
std::optional<bool> AnySendableValue::boolValue() const {
    if (const auto* s = asString()) {
        const std::string lower = platform::text::toLower(*s);
        return lower == "true" || lower == "1" || lower == "yes";
    }
    if (const auto* b = asBool()) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> AnySendableValue::intValue() const {
    if (const auto* s = asString()) return platform::numbers::parseInt(*s, true);
    if (const auto* d = asNumber()) {
        // Truncating first drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The
        // check after it then rejects only non-finite and out-of-range values.
        const double truncated = std::trunc(*d);
        if (!isWholeInInt64Range(truncated)) return std::nullopt;
        return static_cast<std::int64_t>(truncated);
    }
    return std::nullopt;
}

void to_json(JSON& json, const AnySendableValue& value) {
    using Kind = AnySendableValue::Kind;
    JSON inner = JSON::object();
    switch (value.kind()) {
    case Kind::string: inner[kPayloadKey] = *value.asString(); break;
    case Kind::number: inner[kPayloadKey] = *value.asNumber(); break;
    case Kind::boolean: inner[kPayloadKey] = *value.asBool(); break;
    case Kind::array: {
        JSON list = JSON::array();
        // The element is converted by this same function, so nested values are wrapped as well: an
        // array holding true becomes {"array":{"_0":[{"bool":{"_0":true}}]}}.
        for (const auto& element : *value.asArray()) list.push_back(element);
        inner[kPayloadKey] = std::move(list);
        break;
    }
    case Kind::object: {
        JSON members = JSON::object();
        for (const auto& [key, element] : *value.asObject()) members[key] = element;
        inner[kPayloadKey] = std::move(members);
        break;
    }
    case Kind::null: break;
    }
    json = JSON::object();
    json[kCaseNames[static_cast<std::size_t>(value.kind())]] = std::move(inner);
}

// value is assigned only once the payload has been decoded in full, so when a nested element
// throws, the caller's value keeps its old content.
void from_json(const JSON& json, AnySendableValue& value) {
    if (!json.is_object())
        throw JSONError("AnySendableValue: expected an object, found " + std::string(json.type_name()));
    std::size_t found = 0;
    std::size_t caseIndex = 0;
    // Two known names are as much an error as none. Keys outside the table are not counted, so
    // {"string":{"_0":"x"},"extra":1} decodes as a string.
    for (std::size_t i = 0; i < kCaseNames.size(); ++i) {
        if (json.contains(kCaseNames[i])) {
            ++found;
            caseIndex = i;
        }
    }
    if (found != 1) throw JSONError("Invalid number of keys found, expected one.");
    const std::string_view caseName = kCaseNames[caseIndex];
    const JSON& inner = json.at(std::string(caseName));
    if (!inner.is_object()) throw JSONError("AnySendableValue." + std::string(caseName) + ": expected an object");

    using Kind = AnySendableValue::Kind;
    switch (static_cast<Kind>(caseIndex)) {
    case Kind::string:
        value = AnySendableValue::string(platform::json::asString(payload(inner, caseName), "_0"));
        return;
    case Kind::number:
        value = AnySendableValue::number(platform::json::asDouble(payload(inner, caseName), "_0"));
        return;
    case Kind::boolean:
        value = AnySendableValue::boolean(platform::json::asBool(payload(inner, caseName), "_0"));
        return;
    case Kind::array: {
        const JSON& list = payload(inner, caseName);
        if (!list.is_array()) throw JSONError("AnySendableValue.array: \"_0\" is not an array");
        AnySendableValue::Array elements;
        elements.reserve(list.size());
        for (const auto& element : list) elements.push_back(element.get<AnySendableValue>());
        value = AnySendableValue::array(std::move(elements));
        return;
    }
    case Kind::object: {
        const JSON& members = payload(inner, caseName);
        if (!members.is_object()) throw JSONError("AnySendableValue.object: \"_0\" is not an object");
        AnySendableObject object;
        for (auto it = members.begin(); it != members.end(); ++it)
            object[it.key()] = it.value().get<AnySendableValue>();
        value = AnySendableValue::object(std::move(object));
        return;
    }
    // No payload is read for this case, so members of the inner object are ignored.
    case Kind::null: value = AnySendableValue::null(); return;
    }
}

// fromFoundation calls back here for nested objects, so the recursion goes as deep as the input is
// nested.
AnySendableObject vesk::agent::objectFromFoundation(const JSON& object) {
    AnySendableObject result;
    if (!object.is_object()) return result;
    for (auto it = object.begin(); it != object.end(); ++it)
        result[it.key()] = AnySendableValue::fromFoundation(it.value());
    return result;
}

JSON vesk::agent::objectToFoundation(const AnySendableObject& object) {
    JSON result = JSON::object();
    for (const auto& [key, value] : object) result[key] = value.toFoundation();
    return result;
}
