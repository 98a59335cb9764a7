/*
 * Converts log levels and entries to and from JSON and supplies the upper-case labels. JSON uses
 * the lower-case raw values from the header's table, the labels come from a separate table here.
 * Decoding an entry also decodes its level, so an unknown level rejects the whole entry.
 */
#include "VeskKit/Foundation/VeskLogEntry.hpp"

#include <array>
#include <utility>

namespace {

struct LevelNames {
    VeskLogLevel level;
    std::string_view label;
};

// A new level needs a row here as well as in the raw value table, and the array size raised.
constexpr std::array<LevelNames, 4> kLevelNames{{
    {VeskLogLevel::debug, "DEBUG"},
    {VeskLogLevel::info, "INFO"},
    {VeskLogLevel::warn, "WARN"},
    {VeskLogLevel::error, "ERROR"},
}};

std::string stringField(const platform::JSON& json, std::string_view key) {
    return platform::json::asString(platform::json::require(json, key), key);
}

} // namespace

namespace vesk {

std::string_view label(VeskLogLevel level) {
    for (const auto& names : kLevelNames)
        if (names.level == level) return names.label;
    // Reached only for a value without a row; the caller gets an empty view.
    return {};
}

} // namespace vesk

void to_json(platform::JSON& json, VeskLogLevel level) { json = std::string(platform::rawValue(level)); }

void from_json(const platform::JSON& json, VeskLogLevel& level) {
    const auto raw = platform::json::asString(json, "level");
    const auto parsed = platform::enumFromRawValue<VeskLogLevel>(raw);
    // Thrown before the assignment, so the caller's level keeps its old value.
    if (!parsed) throw platform::JSONError("unknown log level '" + raw + "'");
    level = *parsed;
}

void to_json(platform::JSON& json, const VeskLogEntry& entry) {
    json = platform::JSON::object();
    json["id"] = entry.id;
    json["timestamp"] = entry.timestamp;
    json["level"] = entry.level;
    json["category"] = entry.category;
    json["message"] = entry.message;
    json["version"] = entry.version;
    json["build"] = entry.build;
}

void from_json(const platform::JSON& json, VeskLogEntry& entry) {
    // Decoding into a local and moving it at the end leaves the caller's entry untouched when a
    // field throws.
    VeskLogEntry decoded;
    decoded.id = stringField(json, "id");
    decoded.timestamp = stringField(json, "timestamp");
    decoded.level = platform::json::require(json, "level").get<VeskLogLevel>();
    decoded.category = stringField(json, "category");
    decoded.message = stringField(json, "message");
    decoded.version = stringField(json, "version");
    decoded.build = stringField(json, "build");
    entry = std::move(decoded);
}
