#pragma once
// One line of an application's runtime log and its severity.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

// Severity in ascending order; the order is used for filtering.
enum class VeskLogLevel { debug, info, warn, error };

template <> struct platform::RawValueTable<VeskLogLevel> {
    static constexpr platform::EnumRawValues<VeskLogLevel, 4> table{{{
        {VeskLogLevel::debug, "debug"},
        {VeskLogLevel::info, "info"},
        {VeskLogLevel::warn, "warn"},
        {VeskLogLevel::error, "error"},
    }}};
};

namespace vesk {

std::string_view label(VeskLogLevel level); // "DEBUG" ...

} // namespace vesk

void to_json(platform::JSON& json, VeskLogLevel level);
void from_json(const platform::JSON& json, VeskLogLevel& level);

struct VeskLogEntry {
    std::string id;        // upper-case UUID
    std::string timestamp; // YYYY-MM-DDTHH:MM:SS.mmmZ
    VeskLogLevel level = VeskLogLevel::info;
    std::string category;
    std::string message; // already masked
    std::string version;
    std::string build;

    bool operator==(const VeskLogEntry&) const = default;
};

// All seven keys are required and must be strings (the level one of the four).
void to_json(platform::JSON& json, const VeskLogEntry& entry);
void from_json(const platform::JSON& json, VeskLogEntry& entry);
