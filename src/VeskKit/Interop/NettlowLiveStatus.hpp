#pragma once
// The task-planner sibling's counts for today, its next-task suggestion and
// the frames of its two docking places. Like the focus timer's record, its
// decoder needs only the sender stamp and clamps decoded values.

#include <cstdint>
#include <optional>
#include <string>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"
#include "VeskKit/Interop/VeskScreenRect.hpp"

struct NettlowLiveStatus {
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    std::int64_t openTodayCount = 0;         // >= 0
    std::int64_t completedTodayCount = 0;    // >= 0
    std::int64_t overdueCount = 0;           // >= 0
    std::int64_t inProgressCount = 0;        // >= 0
    std::int64_t plannedMinutesToday = 0;    // >= 0
    std::int64_t dailyCapacityMinutes = 360; // >= 30
    std::optional<std::string> nextBestTaskID;
    std::optional<std::string> nextBestTaskTitle;
    std::int64_t nextBestTaskMinutes = 25; // >= 5
    std::optional<VeskScreenRect> miniPanelFrame;
    std::optional<VeskScreenRect> studioWindowFrame;
    bool isMorvaneDockedInside = false;

    // Applies the clamps noted beside the fields; the frames are stored as given.
    static NettlowLiveStatus make(double timestamp, std::int32_t senderPID, std::int64_t openTodayCount,
                                  std::int64_t completedTodayCount, std::int64_t overdueCount,
                                  std::int64_t inProgressCount, std::int64_t plannedMinutesToday,
                                  std::int64_t dailyCapacityMinutes, std::optional<std::string> nextBestTaskID,
                                  std::optional<std::string> nextBestTaskTitle, std::int64_t nextBestTaskMinutes,
                                  std::optional<VeskScreenRect> miniPanelFrame,
                                  std::optional<VeskScreenRect> studioWindowFrame, bool isMorvaneDockedInside);
    bool operator==(const NettlowLiveStatus&) const = default;

    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const NettlowLiveStatus& value);
void from_json(const platform::JSON& json, NettlowLiveStatus& value);
