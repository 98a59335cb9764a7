#pragma once
// One application's one-glance activity summary for a view that shows the
// tiles of several applications together. Identified by its application.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"
#include "VeskKit/Interop/VeskSuiteApp.hpp"

enum class VeskLiveActivityTone { neutral, active, success, warning, danger };

template <> struct platform::RawValueTable<VeskLiveActivityTone> {
    static constexpr EnumRawValues<VeskLiveActivityTone, 5> table{{{
        std::pair{VeskLiveActivityTone::neutral, std::string_view("neutral")},
        std::pair{VeskLiveActivityTone::active, std::string_view("active")},
        std::pair{VeskLiveActivityTone::success, std::string_view("success")},
        std::pair{VeskLiveActivityTone::warning, std::string_view("warning")},
        std::pair{VeskLiveActivityTone::danger, std::string_view("danger")},
    }}};
};
PLATFORM_RAW_VALUE_JSON(VeskLiveActivityTone)

struct VeskLiveActivityTile {
    using Tone = VeskLiveActivityTone;

    VeskSuiteApp app = VeskSuiteApp::wrenlock;
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    std::string titleEN, titleTR;
    std::string primaryMetric;
    std::optional<std::string> secondaryMetric;
    std::optional<double> progress; // 0...1 when present
    std::string symbolName;
    Tone tone = Tone::neutral;
    std::int64_t priority = 0; // higher comes first

    // A present progress is clamped to 0...1 (NaN becomes 0); without a
    // symbol name the application's own symbol is stored.
    static VeskLiveActivityTile make(VeskSuiteApp app, double timestamp, std::int32_t senderPID, std::string titleEN,
                                     std::string titleTR, std::string primaryMetric,
                                     std::optional<std::string> secondaryMetric, std::optional<double> progress,
                                     std::optional<std::string> symbolName, Tone tone, std::int64_t priority);
    bool operator==(const VeskLiveActivityTile&) const = default;

    // The raw value of the application: one tile per application.
    std::string id() const { return std::string(platform::rawValue(app)); }
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const VeskLiveActivityTile& value);
void from_json(const platform::JSON& json, VeskLiveActivityTile& value);
