/*
 * Converts records between C++ structs and JSON, driven by one field list per record that the
 * macros expand several times. Encoding goes through `put`; decoding goes through `get` on a
 * parsed value or through `pull` on a reader's forward-only events. Both decoders recurse through
 * vectors and nested records, and both fill a local record that replaces the caller's only after
 * each listed field has succeeded. On the `pull` path every value must be consumed exactly once,
 * or the next member is read from the wrong place.
 */
#pragma once
// Field coding shared by the catalog records: required keys must be present
// with their type, optional ones may be missing or null and are left out when
// absent. Every decoding failure is a platform::JSONError. Records decode
// from a JSON value (`get`) or straight from text through a
// VeskAICatalogReader (`pull`), by the same rules.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform/JSON.hpp"
#include "VeskKit/AI/VeskAICatalogReader.hpp"

namespace vesk::ai::coding {

// Lets the `if constexpr` chains below pick out vectors, which are decoded element by element.
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};

// The type of the field selects the branch at compile time. `key` serves only to name the field in
// errors, and vector elements inherit it, so a bad item inside "tags" is reported under "tags"
// without its index.
template <typename T> T read(const platform::JSON& value, std::string_view key) {
    if constexpr (IsVector<T>::value) {
        if (!value.is_array()) throw platform::JSONError(std::string(key) + ": expected an array");
        T items;
        items.reserve(value.size());
        for (const auto& item : value) items.push_back(read<typename T::value_type>(item, key));
        return items;
    } else if constexpr (std::is_enum_v<T>) {
        // Enums go to their own JSON conversion without a type check here, since their JSON form
        // is that conversion's choice.
        return value.get<T>();
    } else if constexpr (std::is_same_v<T, bool>) {
        return platform::json::asBool(value, key);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return platform::json::asInt64(value, key);
    } else if constexpr (std::is_same_v<T, double>) {
        return platform::json::asDouble(value, key);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return platform::json::asString(value, key);
    } else {
        // Checking here lets the error name the key that held the wrong value; the record's own
        // from_json knows only its type name.
        if (!value.is_object()) throw platform::JSONError(std::string(key) + ": expected an object");
        return value.get<T>();
    }
}

template <typename T> void get(const platform::JSON& object, std::string_view key, T& field) {
    field = read<T>(platform::json::require(object, key), key);
}

// Overload resolution prefers this version for optional fields. The null-or-missing test comes
// first because `at` throws on a missing key, and the reset drops a value the field held before.
template <typename T> void get(const platform::JSON& object, std::string_view key, std::optional<T>& field) {
    if (platform::json::isNullOrMissing(object, key))
        field.reset();
    else
        field = read<T>(object.at(std::string(key)), key);
}

template <typename T> void put(platform::JSON& object, std::string_view key, const T& field) {
    object[std::string(key)] = field;
}

// An empty optional writes no key at all rather than null, and `get` turns the missing key back
// into an empty optional.
template <typename T> void put(platform::JSON& object, std::string_view key, const std::optional<T>& field) {
    if (field) object[std::string(key)] = *field;
}

inline void requireObject(const platform::JSON& json, std::string_view type) {
    if (!json.is_object()) throw platform::JSONError(std::string(type) + ": expected an object");
}

// Consumes exactly one value from the reader, choosing the read call by the field's type. Nothing
// is looked up by key; the reader must already stand at the value, and `key` is passed on for
// error messages.
template <typename T> void pull(VeskAICatalogReader& reader, std::string_view key, T& field) {
    if constexpr (IsVector<T>::value) {
        reader.beginArray(key);
        // Clearing matters when a key is repeated: without it, the second array would be appended
        // to the first. Each element is then created in place and filled by a recursive call, but
        // only after nextElement has reported that one is there.
        field.clear();
        while (reader.nextElement()) pull(reader, key, field.emplace_back());
    } else if constexpr (std::is_same_v<T, bool>) {
        field = reader.readBool(key);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        field = reader.readInt64(key);
    } else if constexpr (std::is_same_v<T, double>) {
        field = reader.readDouble(key);
    } else if constexpr (std::is_same_v<T, std::string>) {
        field = reader.readString(key);
    } else {
        // Other types need a pull_json overload that argument-dependent lookup can find.
        // VESK_AI_RECORD_PULL defines one for a record.
        pull_json(reader, field);
    }
}

// Only looks ahead for null, so a value that is present is still unread when the inner `pull`
// takes it.
template <typename T> void pull(VeskAICatalogReader& reader, std::string_view key, std::optional<T>& field) {
    if (reader.atNull()) {
        // The null has to be consumed too; left in place, it would meet the following nextMember,
        // which expects a key or the object's end.
        reader.skipValue();
        field.reset();
    } else {
        pull(reader, key, field.emplace());
    }
}

// A key the object did not have: an error unless the field is optional.
template <typename T> void absent(std::string_view key, T&) {
    throw platform::JSONError("Missing key \"" + std::string(key) + "\"");
}
// Chosen over the throwing overload for optional fields, so requiredness follows from the field's
// declared type alone.
template <typename T> void absent(std::string_view, std::optional<T>& field) { field.reset(); }

} // namespace vesk::ai::coding

// Both directions of a record's coding from one list of its fields.
#define VESK_AI_PUT_FIELD(field) vesk::ai::coding::put(json, #field, value.field);
// The field's name is also its JSON key, so renaming a struct member changes the stored format.
#define VESK_AI_GET_FIELD(field) vesk::ai::coding::get(json, #field, decoded.field);
// FIELDS is a macro that applies its argument to each field in turn. Encoding starts from an
// explicit empty object, so a record whose optionals are all empty becomes {} and not null, which
// from_json would refuse.
#define VESK_AI_RECORD_JSON(Type, FIELDS)                                                                              \
    void to_json(platform::JSON& json, const Type& value) {                                                            \
        json = platform::JSON::object();                                                                               \
        FIELDS(VESK_AI_PUT_FIELD)                                                                                      \
    }                                                                                                                  \
    void from_json(const platform::JSON& json, Type& value) {                                                          \
        vesk::ai::coding::requireObject(json, #Type);                                                                  \
        Type decoded;                                                                                                  \
        FIELDS(VESK_AI_GET_FIELD)                                                                                      \
        value = std::move(decoded);                                                                                    \
    }

// Decoding from a reader: members in any order, unknown ones skipped, a
// repeated key read again (the last one counts, as in a JSON value, but an
// earlier copy of a wrong type is refused).
#define VESK_AI_PULL_SEEN(field) bool seen_##field = false;
// Each expansion begins with `else`, so the fields form one chain hanging from the `if (false)`
// block in VESK_AI_PULL_MEMBERS. Only one branch runs per member, and the last `else` there skips
// a key that matched no field.
#define VESK_AI_PULL_FIELD(field)                                                                                      \
    else if (key == #field) {                                                                                          \
        vesk::ai::coding::pull(reader, #field, decoded.field);                                                         \
        seen_##field = true;                                                                                           \
    }
// Runs after the whole object has been read, because members may come in any order. An optional
// field given as null counts as seen and is already reset.
#define VESK_AI_PULL_CHECK(field)                                                                                      \
    if (!seen_##field) vesk::ai::coding::absent(#field, decoded.field);
// Expects variables named `reader` and `decoded` in the surrounding scope. The flags are declared
// ahead of the loop, and the loop ends once nextMember has consumed the object's end, leaving the
// reader just after this record.
#define VESK_AI_PULL_MEMBERS(Type, FIELDS)                                                                             \
    reader.beginObject(#Type);                                                                                         \
    FIELDS(VESK_AI_PULL_SEEN)                                                                                          \
    std::string_view key;                                                                                              \
    while (reader.nextMember(key)) {                                                                                   \
        if (false) {                                                                                                   \
        }                                                                                                              \
        FIELDS(VESK_AI_PULL_FIELD)                                                                                     \
        else reader.skipValue();                                                                                       \
    }                                                                                                                  \
    FIELDS(VESK_AI_PULL_CHECK)
// An exception on the way leaves `value` as it was, because only the local copy has been written.
#define VESK_AI_RECORD_PULL(Type, FIELDS)                                                                              \
    void pull_json(VeskAICatalogReader& reader, Type& value) {                                                         \
        Type decoded;                                                                                                  \
        VESK_AI_PULL_MEMBERS(Type, FIELDS)                                                                             \
        value = std::move(decoded);                                                                                    \
    }
