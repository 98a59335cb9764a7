#pragma once
// Coding and range helpers shared by the model types: UUIDs as upper-case
// text, points as [x, y] arrays, dates as ISO 8601 whole seconds, finite
// numbers only (the encoder refuses NaN and infinities), and the clamps the
// value types' constructors apply.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include <QUuid>

#include "GlimraCore/Model/Geometry.hpp"
#include "Platform/JSON.hpp"

namespace glimra::coding {

using Date = std::chrono::system_clock::time_point;

platform::JSON uuidToJSON(const QUuid& id);
QUuid uuidFromJSON(const platform::JSON& value, std::string_view what);

platform::JSON pointToJSON(GlimraPoint point, std::string_view what);
GlimraPoint pointFromJSON(const platform::JSON& value, std::string_view what);

// "YYYY-MM-DDTHH:MM:SSZ"; fractions of a second are dropped.
platform::JSON dateToJSON(Date date);
Date dateFromJSON(const platform::JSON& value, std::string_view what);

// A JSON number for a finite double; throws platform::JSONError otherwise.
platform::JSON finite(double value, std::string_view what);

// Keyed reads of the model's own types.
QUuid requiredUUID(const platform::JSON& object, std::string_view key);
GlimraPoint requiredPoint(const platform::JSON& object, std::string_view key);

// Throws platform::JSONError unless `value` is a JSON object.
void requireObject(const platform::JSON& value, std::string_view what);

// Overwrites `field` only when the key is present and not null; a wrong type throws.
template <typename T> void readIfPresent(const platform::JSON& object, std::string_view key, T& field) {
    if (auto value = platform::json::optional<T>(object, key)) field = std::move(*value);
}
// An optional field takes exactly what the file holds: nothing for missing or null.
template <typename T> void readIfPresent(const platform::JSON& object, std::string_view key, std::optional<T>& field) {
    field = platform::json::optional<T>(object, key);
}

} // namespace glimra::coding

namespace glimra::range {

// `lo` when the value is below it or not a number.
inline double atLeast(double value, double lo) { return value >= lo ? value : lo; }
// Within [lo, hi]; a value that is not a number gives `lo`.
inline double within(double value, double lo, double hi) {
    if (value > hi) return hi;
    return value >= lo ? value : lo;
}
inline std::int64_t within(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
inline GlimraPoint unitPoint(GlimraPoint p) { return {within(p.x, 0.0, 1.0), within(p.y, 0.0, 1.0)}; }

} // namespace glimra::range
