/*
 * Builds mixer snapshots, counts their channels and converts them to and from JSON. Snapshots
 * built through make get their volumes clamped, while decoded ones keep the numbers they arrived
 * with. Writing refuses non-finite numbers, and reading requires every key, so one bad channel
 * fails the whole status.
 */
#include "VeskKit/Interop/KestroveLiveStatus.hpp"

#include <algorithm>
#include <cmath>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

KestroveAudioAppItem KestroveAudioAppItem::make(std::string id, std::string bundleID, std::string appName,
                                                bool isPlayingAudio, bool isMuted, double volume, float rmsLevel) {
    KestroveAudioAppItem item;
    item.id = std::move(id);
    item.bundleID = std::move(bundleID);
    item.appName = std::move(appName);
    item.isPlayingAudio = isPlayingAudio;
    item.isMuted = isMuted;
    // NaN is handled apart because std::clamp would hand it back unchanged. 2.5 becomes 2 and -1
    // becomes 0.
    item.volume = std::isnan(volume) ? 2 : std::clamp(volume, 0.0, 2.0);
    // There is no upper limit: 1.5 stays 1.5, while -0.1 becomes 0.
    item.rmsLevel = rmsLevel < 0 ? 0 : rmsLevel;
    return item;
}

KestroveLiveStatus KestroveLiveStatus::make(double timestamp, std::int32_t senderPID, double masterVolume,
                                            std::string outputDeviceName, std::vector<KestroveAudioAppItem> channels) {
    KestroveLiveStatus status;
    status.timestamp = timestamp;
    status.senderPID = senderPID;
    status.masterVolume = std::isnan(masterVolume) ? 1 : std::clamp(masterVolume, 0.0, 1.0);
    status.outputDeviceName = std::move(outputDeviceName);
    status.channels = std::move(channels);
    return status;
}

std::int64_t KestroveLiveStatus::activePlayingCount() const {
    // A channel that is muted is left out here, so no channel is in both counts. With one playing,
    // one playing but muted and one silent, this gives 1 and mutedCount gives 1.
    return std::count_if(channels.begin(), channels.end(),
                         [](const auto& c) { return c.isPlayingAudio && !c.isMuted; });
}

std::int64_t KestroveLiveStatus::mutedCount() const {
    return std::count_if(channels.begin(), channels.end(), [](const auto& c) { return c.isMuted; });
}

void to_json(platform::JSON& j, const KestroveAudioAppItem& v) {
    j = platform::JSON::object();
    j["id"] = v.id;
    j["bundleID"] = v.bundleID;
    j["appName"] = v.appName;
    j["isPlayingAudio"] = v.isPlayingAudio;
    j["isMuted"] = v.isMuted;
    // JSON has no form for NaN or infinity, so such a volume throws instead of being written.
    j["volume"] = finite(v.volume, "volume");
    // The check works in double; casting back restores the same float.
    j["rmsLevel"] = static_cast<float>(finite(v.rmsLevel, "rmsLevel"));
}

void from_json(const platform::JSON& j, KestroveAudioAppItem& v) {
    requireObject(j, "mixer channel");
    v.id = json::required<std::string>(j, "id");
    v.bundleID = json::required<std::string>(j, "bundleID");
    v.appName = json::required<std::string>(j, "appName");
    v.isPlayingAudio = json::required<bool>(j, "isPlayingAudio");
    v.isMuted = json::required<bool>(j, "isMuted");
    // No clamp is applied, so a stored 3.0 is read as 3.0.
    v.volume = json::required<double>(j, "volume");
    v.rmsLevel = readFloat(j, "rmsLevel");
}

void to_json(platform::JSON& j, const KestroveLiveStatus& v) {
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["masterVolume"] = finite(v.masterVolume, "masterVolume");
    j["outputDeviceName"] = v.outputDeviceName;
    // Each channel passes through the item's to_json above, including its finite checks.
    j["channels"] = v.channels;
}

void from_json(const platform::JSON& j, KestroveLiveStatus& v) {
    requireObject(j, "mixer status");
    v.timestamp = readTimestamp(j, "timestamp");
    v.senderPID = json::required<int>(j, "senderPID");
    v.masterVolume = json::required<double>(j, "masterVolume");
    v.outputDeviceName = json::required<std::string>(j, "outputDeviceName");
    const auto& channels = json::require(j, "channels");
    // Checked before the conversion so that the error names the key.
    if (!channels.is_array()) throw platform::JSONError("channels: not an array");
    v.channels = channels.get<std::vector<KestroveAudioAppItem>>();
}
