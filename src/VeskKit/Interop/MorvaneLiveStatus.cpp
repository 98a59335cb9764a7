/*
 * Builds focus-timer snapshots, works out how much of a session has passed and converts snapshots
 * to and from JSON. Both ways of building one, make and from_json, fill a local record first and
 * then run the same clampFields, so the ranges hold whichever path was taken. The fields stay
 * public and can be changed later without the clamps, which is why progress and to_json guard
 * their own arithmetic and output.
 */
#include "VeskKit/Interop/MorvaneLiveStatus.hpp"

#include <algorithm>
#include <cmath>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

namespace {

std::int64_t atLeast(std::int64_t value, std::int64_t floor) { return std::max(value, floor); }
// The explicit NaN test is needed because NaN < 0 is false. Positive infinity is kept.
double nonNegative(double value) { return std::isnan(value) || value < 0 ? 0 : value; }

// The clamps shared by the initialiser and the decoder.
void clampFields(MorvaneLiveStatus& s) {
    s.remainingSeconds = atLeast(s.remainingSeconds, 0);
    // The lower limit is 1 rather than 0 because progress divides by this value.
    s.totalSeconds = atLeast(s.totalSeconds, 1);
    s.lockedAppsCount = atLeast(s.lockedAppsCount, 0);
    s.blockedDomainsCount = atLeast(s.blockedDomainsCount, 0);
    // 130 becomes 100 and -5 becomes 0.
    s.focusScorePercent = std::clamp<std::int64_t>(s.focusScorePercent, 0, 100);
    s.completedSessionsToday = atLeast(s.completedSessionsToday, 0);
    s.currentStreakDays = atLeast(s.currentStreakDays, 0);
    s.todayProductiveSeconds = nonNegative(s.todayProductiveSeconds);
}

} // namespace

MorvaneLiveStatus MorvaneLiveStatus::make(double timestamp, std::int32_t senderPID, bool isRunning, bool isBreak,
                                          std::string sessionModeRaw, std::int64_t remainingSeconds,
                                          std::int64_t totalSeconds, std::string currentIntention,
                                          std::optional<std::string> activeTaskID,
                                          std::optional<std::string> activeTaskTitle,
                                          std::optional<std::string> activeProjectName, bool isShieldActive,
                                          std::int64_t lockedAppsCount, std::int64_t blockedDomainsCount,
                                          bool isStrictMode, bool isAmbientPlaying, std::int64_t focusScorePercent,
                                          std::int64_t completedSessionsToday, std::int64_t currentStreakDays,
                                          double todayProductiveSeconds, bool isDockedInsideNettlow) {
    MorvaneLiveStatus s;
    s.timestamp = timestamp;
    s.senderPID = senderPID;
    s.isRunning = isRunning;
    s.isBreak = isBreak;
    s.sessionModeRaw = std::move(sessionModeRaw);
    s.remainingSeconds = remainingSeconds;
    s.totalSeconds = totalSeconds;
    s.currentIntention = std::move(currentIntention);
    s.activeTaskID = std::move(activeTaskID);
    s.activeTaskTitle = std::move(activeTaskTitle);
    s.activeProjectName = std::move(activeProjectName);
    s.isShieldActive = isShieldActive;
    s.lockedAppsCount = lockedAppsCount;
    s.blockedDomainsCount = blockedDomainsCount;
    s.isStrictMode = isStrictMode;
    s.isAmbientPlaying = isAmbientPlaying;
    s.focusScorePercent = focusScorePercent;
    s.completedSessionsToday = completedSessionsToday;
    s.currentStreakDays = currentStreakDays;
    s.todayProductiveSeconds = todayProductiveSeconds;
    s.isDockedInsideNettlow = isDockedInsideNettlow;
    // Runs after the fields are set, so raw arguments can be copied above without separate checks.
    clampFields(s);
    return s;
}

double MorvaneLiveStatus::progress() const {
    // Repeats the lower limit of 1 for records whose fields were set directly, keeping the divisor
    // above zero.
    const double total = static_cast<double>(std::max<std::int64_t>(totalSeconds, 1));
    // With 300 of 1500 seconds left the result is 1 - 0.2 = 0.8. With 1800 left of 1500 it would
    // be -0.2, so the clamp returns 0; a negative remainder likewise stops at 1.
    return std::clamp(1.0 - static_cast<double>(remainingSeconds) / total, 0.0, 1.0);
}

void to_json(platform::JSON& j, const MorvaneLiveStatus& v) {
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["isRunning"] = v.isRunning;
    j["isBreak"] = v.isBreak;
    j["sessionModeRaw"] = v.sessionModeRaw;
    j["remainingSeconds"] = v.remainingSeconds;
    j["totalSeconds"] = v.totalSeconds;
    j["currentIntention"] = v.currentIntention;
    // An empty optional leaves its key out altogether, and the decoder turns the missing key back
    // into an empty optional.
    writeOptional(j, "activeTaskID", v.activeTaskID);
    writeOptional(j, "activeTaskTitle", v.activeTaskTitle);
    writeOptional(j, "activeProjectName", v.activeProjectName);
    j["isShieldActive"] = v.isShieldActive;
    j["lockedAppsCount"] = v.lockedAppsCount;
    j["blockedDomainsCount"] = v.blockedDomainsCount;
    j["isStrictMode"] = v.isStrictMode;
    j["isAmbientPlaying"] = v.isAmbientPlaying;
    j["focusScorePercent"] = v.focusScorePercent;
    j["completedSessionsToday"] = v.completedSessionsToday;
    j["currentStreakDays"] = v.currentStreakDays;
    // nonNegative lets positive infinity through, so it is stopped here with a JSONError.
    j["todayProductiveSeconds"] = finite(v.todayProductiveSeconds, "todayProductiveSeconds");
    j["isDockedInsideNettlow"] = v.isDockedInsideNettlow;
}

void from_json(const platform::JSON& j, MorvaneLiveStatus& v) {
    requireObject(j, "focus status");
    // Decoding works on a local record, so a throw part way leaves the caller's v as it was.
    MorvaneLiveStatus s;
    s.timestamp = readTimestamp(j, "timestamp");
    s.senderPID = json::required<int>(j, "senderPID");
    s.isRunning = readOr(j, "isRunning", false);
    s.isBreak = readOr(j, "isBreak", false);
    s.sessionModeRaw = readOr<std::string>(j, "sessionModeRaw", "pomodoro25");
    // The two 1500-second fallbacks match the struct's defaults and apply separately. If only
    // totalSeconds is present, as 3000, remainingSeconds is still 1500 and progress gives 0.5.
    s.remainingSeconds = readOr<std::int64_t>(j, "remainingSeconds", 1500);
    s.totalSeconds = readOr<std::int64_t>(j, "totalSeconds", 1500);
    s.currentIntention = readOr<std::string>(j, "currentIntention", "");
    // These three have no fallback value: a missing key stays distinguishable from an empty
    // string.
    s.activeTaskID = json::optional<std::string>(j, "activeTaskID");
    s.activeTaskTitle = json::optional<std::string>(j, "activeTaskTitle");
    s.activeProjectName = json::optional<std::string>(j, "activeProjectName");
    s.isShieldActive = readOr(j, "isShieldActive", false);
    s.lockedAppsCount = readOr<std::int64_t>(j, "lockedAppsCount", 0);
    s.blockedDomainsCount = readOr<std::int64_t>(j, "blockedDomainsCount", 0);
    s.isStrictMode = readOr(j, "isStrictMode", false);
    s.isAmbientPlaying = readOr(j, "isAmbientPlaying", false);
    s.focusScorePercent = readOr<std::int64_t>(j, "focusScorePercent", 0);
    s.completedSessionsToday = readOr<std::int64_t>(j, "completedSessionsToday", 0);
    s.currentStreakDays = readOr<std::int64_t>(j, "currentStreakDays", 0);
    s.todayProductiveSeconds = readOr(j, "todayProductiveSeconds", 0.0);
    s.isDockedInsideNettlow = readOr(j, "isDockedInsideNettlow", false);
    // Comes after the fallbacks, so present but out-of-range values are corrected too: a missing
    // totalSeconds gives 1500, while a present 0 gives 1.
    clampFields(s);
    // The first and only change to v, made once every key has been read.
    v = std::move(s);
}
