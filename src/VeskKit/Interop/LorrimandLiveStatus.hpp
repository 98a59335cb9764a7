#pragma once
// The music-player sibling's current track and playback state. The
// initialiser clamps the times and the volume; decoding keeps values unchanged.

#include <cstdint>
#include <string>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

struct LorrimandLiveStatus {
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    std::string title, artist, album, qualityBadge;
    bool isPlaying = false;
    double elapsedSeconds = 0;
    double durationSeconds = 0;
    double volume = 0; // 0...1

    // Negative or NaN times become 0; volume is clamped to 0...1 (NaN becomes 0).
    static LorrimandLiveStatus make(double timestamp, std::int32_t senderPID, std::string title, std::string artist,
                                    std::string album, std::string qualityBadge, bool isPlaying, double elapsedSeconds,
                                    double durationSeconds, double volume);
    bool operator==(const LorrimandLiveStatus&) const = default;

    // Elapsed over duration in 0...1; 0 without a positive duration.
    double progress() const;
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const LorrimandLiveStatus& value);
void from_json(const platform::JSON& json, LorrimandLiveStatus& value);
