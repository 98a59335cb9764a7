/*
 * Builds planner snapshots and converts them to and from JSON. Both make and from_json fill a
 * local record and finish with clampFields, so the same lower limits apply to either source. The
 * decoder insists on the timestamp and sender and gives the other keys a fallback or an empty
 * optional. Writing does not clamp, so fields changed after construction are written as they
 * stand.
 */
#include "VeskKit/Interop/NettlowLiveStatus.hpp"

#include <algorithm>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

namespace {

// Sets lower limits only; large values are kept. The limits are not the decoder's fallbacks, which
// stand in for missing keys rather than small values.
void clampFields(NettlowLiveStatus& s) {
    s.openTodayCount = std::max<std::int64_t>(s.openTodayCount, 0);
    s.completedTodayCount = std::max<std::int64_t>(s.completedTodayCount, 0);
    s.overdueCount = std::max<std::int64_t>(s.overdueCount, 0);
    s.inProgressCount = std::max<std::int64_t>(s.inProgressCount, 0);
    s.plannedMinutesToday = std::max<std::int64_t>(s.plannedMinutesToday, 0);
    // A capacity of 0 or 10 becomes 30, so this field cannot be used to say that no time is
    // available.
    s.dailyCapacityMinutes = std::max<std::int64_t>(s.dailyCapacityMinutes, 30);
    // A 3-minute task is raised to 5. The limit applies even when there is no next task.
    s.nextBestTaskMinutes = std::max<std::int64_t>(s.nextBestTaskMinutes, 5);
}

} // namespace

NettlowLiveStatus NettlowLiveStatus::make(double timestamp, std::int32_t senderPID, std::int64_t openTodayCount,
                                          std::int64_t completedTodayCount, std::int64_t overdueCount,
                                          std::int64_t inProgressCount, std::int64_t plannedMinutesToday,
                                          std::int64_t dailyCapacityMinutes, std::optional<std::string> nextBestTaskID,
                                          std::optional<std::string> nextBestTaskTitle,
                                          std::int64_t nextBestTaskMinutes,
                                          std::optional<VeskScreenRect> miniPanelFrame,
                                          std::optional<VeskScreenRect> studioWindowFrame, bool isMorvaneDockedInside) {
    NettlowLiveStatus s;
    s.timestamp = timestamp;
    s.senderPID = senderPID;
    s.openTodayCount = openTodayCount;
    s.completedTodayCount = completedTodayCount;
    s.overdueCount = overdueCount;
    s.inProgressCount = inProgressCount;
    s.plannedMinutesToday = plannedMinutesToday;
    s.dailyCapacityMinutes = dailyCapacityMinutes;
    s.nextBestTaskID = std::move(nextBestTaskID);
    s.nextBestTaskTitle = std::move(nextBestTaskTitle);
    s.nextBestTaskMinutes = nextBestTaskMinutes;
    // Window frames are copied without any range check; clampFields does not touch them.
    s.miniPanelFrame = miniPanelFrame;
    s.studioWindowFrame = studioWindowFrame;
    s.isMorvaneDockedInside = isMorvaneDockedInside;
    // Must follow the assignments, since it corrects the record in place.
    clampFields(s);
    return s;
}

void to_json(platform::JSON& j, const NettlowLiveStatus& v) {
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["openTodayCount"] = v.openTodayCount;
    j["completedTodayCount"] = v.completedTodayCount;
    j["overdueCount"] = v.overdueCount;
    j["inProgressCount"] = v.inProgressCount;
    j["plannedMinutesToday"] = v.plannedMinutesToday;
    j["dailyCapacityMinutes"] = v.dailyCapacityMinutes;
    // Empty optionals are not written as null; their keys are simply absent.
    writeOptional(j, "nextBestTaskID", v.nextBestTaskID);
    writeOptional(j, "nextBestTaskTitle", v.nextBestTaskTitle);
    // Written whether or not a task id or title is present, unlike the two keys above.
    j["nextBestTaskMinutes"] = v.nextBestTaskMinutes;
    writeOptional(j, "miniPanelFrame", v.miniPanelFrame);
    writeOptional(j, "studioWindowFrame", v.studioWindowFrame);
    j["isMorvaneDockedInside"] = v.isMorvaneDockedInside;
}

void from_json(const platform::JSON& j, NettlowLiveStatus& v) {
    requireObject(j, "planner status");
    // A local record collects the values, so v keeps its old contents if a later key throws.
    NettlowLiveStatus s;
    s.timestamp = readTimestamp(j, "timestamp");
    s.senderPID = json::required<int>(j, "senderPID");
    s.openTodayCount = readOr<std::int64_t>(j, "openTodayCount", 0);
    s.completedTodayCount = readOr<std::int64_t>(j, "completedTodayCount", 0);
    s.overdueCount = readOr<std::int64_t>(j, "overdueCount", 0);
    s.inProgressCount = readOr<std::int64_t>(j, "inProgressCount", 0);
    s.plannedMinutesToday = readOr<std::int64_t>(j, "plannedMinutesToday", 0);
    // A missing or null key gives 360, but a present 0 is kept here and then raised to 30 by
    // clampFields.
    s.dailyCapacityMinutes = readOr<std::int64_t>(j, "dailyCapacityMinutes", 360);
    s.nextBestTaskID = json::optional<std::string>(j, "nextBestTaskID");
    s.nextBestTaskTitle = json::optional<std::string>(j, "nextBestTaskTitle");
    // The fallback of 25 is used even when the id and title are missing, so the minutes alone do
    // not show that a task exists.
    s.nextBestTaskMinutes = readOr<std::int64_t>(j, "nextBestTaskMinutes", 25);
    // Each frame is optional by itself, so one may be present without the other.
    s.miniPanelFrame = json::optional<VeskScreenRect>(j, "miniPanelFrame");
    s.studioWindowFrame = json::optional<VeskScreenRect>(j, "studioWindowFrame");
    s.isMorvaneDockedInside = readOr(j, "isMorvaneDockedInside", false);
    // Fallbacks already lie within the limits, so this changes only values that came from the
    // JSON.
    clampFields(s);
    v = std::move(s);
}
