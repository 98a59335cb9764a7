#pragma once
// The audio-mixer sibling's master output and its per-application channels.
// The initialisers clamp volumes and levels; decoding keeps values unchanged.

#include <cstdint>
#include <string>
#include <vector>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

struct KestroveAudioAppItem {
    std::string id; // stable from one snapshot to the next
    std::string bundleID;
    std::string appName;
    bool isPlayingAudio = false;
    bool isMuted = false;
    double volume = 1; // 0...2
    float rmsLevel = 0;

    // volume is clamped to 0...2 (NaN becomes 2); a negative rmsLevel becomes 0.
    static KestroveAudioAppItem make(std::string id, std::string bundleID, std::string appName, bool isPlayingAudio,
                                     bool isMuted, double volume, float rmsLevel);
    bool operator==(const KestroveAudioAppItem&) const = default;
};

struct KestroveLiveStatus {
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    double masterVolume = 1; // 0...1
    std::string outputDeviceName;
    std::vector<KestroveAudioAppItem> channels; // in the mixer's order

    // masterVolume is clamped to 0...1 (NaN becomes 1).
    static KestroveLiveStatus make(double timestamp, std::int32_t senderPID, double masterVolume,
                                   std::string outputDeviceName, std::vector<KestroveAudioAppItem> channels);
    bool operator==(const KestroveLiveStatus&) const = default;

    // Channels playing and not muted.
    std::int64_t activePlayingCount() const;
    // Muted channels, playing or not.
    std::int64_t mutedCount() const;
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const KestroveAudioAppItem& value);
void from_json(const platform::JSON& json, KestroveAudioAppItem& value);
void to_json(platform::JSON& json, const KestroveLiveStatus& value);
void from_json(const platform::JSON& json, KestroveLiveStatus& value);
