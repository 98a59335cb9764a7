/*
 * Builds player snapshots, works out the playback position as a fraction and converts snapshots to
 * and from JSON. Only make clamps; decoding stores the numbers as they come, so progress does its
 * own checks on the times it is given.
 */
#include "VeskKit/Interop/LorrimandLiveStatus.hpp"

#include <algorithm>
#include <cmath>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

namespace {

// NaN needs its own test because it compares false with 0. -3 becomes 0, while positive infinity
// passes through.
double nonNegative(double value) { return std::isnan(value) || value < 0 ? 0 : value; }

} // namespace

LorrimandLiveStatus LorrimandLiveStatus::make(double timestamp, std::int32_t senderPID, std::string title,
                                              std::string artist, std::string album, std::string qualityBadge,
                                              bool isPlaying, double elapsedSeconds, double durationSeconds,
                                              double volume) {
    LorrimandLiveStatus status;
    status.timestamp = timestamp;
    status.senderPID = senderPID;
    status.title = std::move(title);
    status.artist = std::move(artist);
    status.album = std::move(album);
    status.qualityBadge = std::move(qualityBadge);
    status.isPlaying = isPlaying;
    status.elapsedSeconds = nonNegative(elapsedSeconds);
    status.durationSeconds = nonNegative(durationSeconds);
    // std::clamp would return NaN unchanged, so it is turned into 0 first.
    status.volume = std::isnan(volume) ? 0 : std::clamp(volume, 0.0, 1.0);
    return status;
}

double LorrimandLiveStatus::progress() const {
    // Written as a negated comparison so that a NaN duration also returns 0, and the division
    // below never sees a zero divisor.
    if (!(durationSeconds > 0)) return 0;
    const double q = elapsedSeconds / durationSeconds;
    // A decoded elapsed time may be negative, and infinity over infinity gives NaN; both count as
    // no progress.
    if (std::isnan(q) || q < 0) return 0;
    // 50 of 200 seconds gives 0.25; 250 of 200 gives 1.25, which is capped at 1.
    return q >= 1 ? 1 : q;
}

void to_json(platform::JSON& j, const LorrimandLiveStatus& v) {
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["title"] = v.title;
    j["artist"] = v.artist;
    j["album"] = v.album;
    j["qualityBadge"] = v.qualityBadge;
    j["isPlaying"] = v.isPlaying;
    // Infinite times survive make, so the check here is what keeps them out of the JSON.
    j["elapsedSeconds"] = finite(v.elapsedSeconds, "elapsedSeconds");
    j["durationSeconds"] = finite(v.durationSeconds, "durationSeconds");
    j["volume"] = finite(v.volume, "volume");
}

void from_json(const platform::JSON& j, LorrimandLiveStatus& v) {
    requireObject(j, "player status");
    v.timestamp = readTimestamp(j, "timestamp");
    v.senderPID = json::required<int>(j, "senderPID");
    v.title = json::required<std::string>(j, "title");
    v.artist = json::required<std::string>(j, "artist");
    v.album = json::required<std::string>(j, "album");
    v.qualityBadge = json::required<std::string>(j, "qualityBadge");
    v.isPlaying = json::required<bool>(j, "isPlaying");
    v.elapsedSeconds = json::required<double>(j, "elapsedSeconds");
    v.durationSeconds = json::required<double>(j, "durationSeconds");
    v.volume = json::required<double>(j, "volume");
}
