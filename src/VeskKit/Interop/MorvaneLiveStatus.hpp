#pragma once
// The focus-timer sibling's session and the day's focus figures. Its decoder
// needs only the sender stamp: every other key falls back to a default when
// missing or null, and decoded values pass the initialiser's clamps.

#include <cstdint>
#include <optional>
#include <string>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

struct MorvaneLiveStatus {
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    bool isRunning = false;
    bool isBreak = false;
    std::string sessionModeRaw = "pomodoro25";
    std::int64_t remainingSeconds = 1500; // >= 0
    std::int64_t totalSeconds = 1500;     // >= 1
    std::string currentIntention;
    std::optional<std::string> activeTaskID;
    std::optional<std::string> activeTaskTitle;
    std::optional<std::string> activeProjectName;
    bool isShieldActive = false;
    std::int64_t lockedAppsCount = 0;     // >= 0
    std::int64_t blockedDomainsCount = 0; // >= 0
    bool isStrictMode = false;
    bool isAmbientPlaying = false;
    std::int64_t focusScorePercent = 0;      // 0...100
    std::int64_t completedSessionsToday = 0; // >= 0
    std::int64_t currentStreakDays = 0;      // >= 0
    double todayProductiveSeconds = 0;       // >= 0
    bool isDockedInsideNettlow = false;

    // Applies the clamps noted beside the fields.
    static MorvaneLiveStatus make(double timestamp, std::int32_t senderPID, bool isRunning, bool isBreak,
                                  std::string sessionModeRaw, std::int64_t remainingSeconds, std::int64_t totalSeconds,
                                  std::string currentIntention, std::optional<std::string> activeTaskID,
                                  std::optional<std::string> activeTaskTitle,
                                  std::optional<std::string> activeProjectName, bool isShieldActive,
                                  std::int64_t lockedAppsCount, std::int64_t blockedDomainsCount, bool isStrictMode,
                                  bool isAmbientPlaying, std::int64_t focusScorePercent,
                                  std::int64_t completedSessionsToday, std::int64_t currentStreakDays,
                                  double todayProductiveSeconds, bool isDockedInsideNettlow);
    bool operator==(const MorvaneLiveStatus&) const = default;

    // The share of the session or break that has passed, 0...1.
    double progress() const;
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const MorvaneLiveStatus& value);
void from_json(const platform::JSON& json, MorvaneLiveStatus& value);
