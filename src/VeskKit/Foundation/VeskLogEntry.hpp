#pragma once
// One line of an application's runtime log and its severity.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/JSON.hpp"

// Severity in ascending order; the order is used for filtering.
enum class VeskLogLevel { debug, info, warn, error };

inline constexpr VeskLogLevel kAllLogLevels[] = {VeskLogLevel::debug, VeskLogLevel::info,
                                                 VeskLogLevel::warn, VeskLogLevel::error};

namespace vesk {

std::string_view rawValue(VeskLogLevel level);   // "debug" ...
std::string_view label(VeskLogLevel level);      // "DEBUG" ...
std::optional<VeskLogLevel> logLevelFromRaw(std::string_view raw);

} // namespace vesk

void to_json(platform::JSON& json, VeskLogLevel level);
void from_json(const platform::JSON& json, VeskLogLevel& level);

struct VeskLogEntry {
    std::string id;          // upper-case UUID
    std::string timestamp;   // YYYY-MM-DDTHH:MM:SS.mmmZ
    VeskLogLevel level = VeskLogLevel::info;
    std::string category;
    std::string message;     // already masked
    std::string version;
    std::string build;

    bool operator==(const VeskLogEntry&) const = default;
};

// All seven keys are required and must be strings (the level one of the four).
void to_json(platform::JSON& json, const VeskLogEntry& entry);
void from_json(const platform::JSON& json, VeskLogEntry& entry);
