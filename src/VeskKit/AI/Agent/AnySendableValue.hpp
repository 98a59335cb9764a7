#pragma once
// A JSON value carried between the model, the tools and the host: tool
// arguments and the schemas of tool definitions. A plain value; copies are
// independent and may cross threads freely.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/JSON.hpp"

class AnySendableValue {
public:
    enum class Kind { string, number, boolean, array, object, null };
    using Array = std::vector<AnySendableValue>;
    using Object = std::map<std::string, AnySendableValue>;

    AnySendableValue() : storage_(Null{}) {}

    static AnySendableValue string(std::string value) { return make(std::move(value)); }
    static AnySendableValue number(double value) { return make(value); }
    static AnySendableValue boolean(bool value) { return make(value); }
    static AnySendableValue array(Array value) { return make(std::move(value)); }
    static AnySendableValue object(Object value) { return make(std::move(value)); }
    static AnySendableValue null() { return AnySendableValue(); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    // The payload of the matching case, or null.
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const double* asNumber() const { return std::get_if<double>(&storage_); }
    const bool* asBool() const { return std::get_if<bool>(&storage_); }
    const Array* asArray() const { return std::get_if<Array>(&storage_); }
    const Object* asObject() const { return std::get_if<Object>(&storage_); }

    // The untyped tree the JSON reader produces and the writer takes. A
    // number is always a floating-point value, whole or not.
    platform::JSON toFoundation() const;
    // Never fails: what it does not recognise becomes null.
    static AnySendableValue fromFoundation(const platform::JSON& value);

    std::optional<std::string> stringValue() const;
    std::optional<bool> boolValue() const;
    // Nothing for a number that is not finite or lies outside the int64 range.
    std::optional<std::int64_t> intValue() const;

    // Same case and equal payloads; a NaN payload is unequal to itself.
    bool operator==(const AnySendableValue&) const = default;

private:
    struct Null {
        bool operator==(const Null&) const = default;
    };
    template <typename T> static AnySendableValue make(T payload) {
        AnySendableValue value;
        value.storage_ = std::move(payload);
        return value;
    }

    // In the order of Kind.
    std::variant<std::string, double, bool, Array, Object, Null> storage_;
};

using AnySendableObject = AnySendableValue::Object;

// The wrapped coding of an enumeration with payloads: {"string":{"_0":"x"}},
// {"null":{}}. Decoding throws platform::JSONError.
void to_json(platform::JSON& json, const AnySendableValue& value);
void from_json(const platform::JSON& json, AnySendableValue& value);

namespace vesk::agent {

// Every value converted with fromFoundation; nothing for a non-object.
AnySendableObject objectFromFoundation(const platform::JSON& object);
platform::JSON objectToFoundation(const AnySendableObject& object);

} // namespace vesk::agent
