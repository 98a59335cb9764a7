/*
 * Builds live tiles from loose values and converts them to and from keyed JSON. The factory
 * settles what a tile shows: it bounds the progress and fills in a symbol for the app when none is
 * given. After that the symbol is an ordinary mandatory member, so a decoder needs no fallback.
 * Only the second metric and the progress may be absent from the JSON.
 */
#include "VeskKit/Interop/VeskLiveActivityTile.hpp"

#include <algorithm>
#include <cmath>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

VeskLiveActivityTile VeskLiveActivityTile::make(VeskSuiteApp app, double timestamp, std::int32_t senderPID,
                                                std::string titleEN, std::string titleTR, std::string primaryMetric,
                                                std::optional<std::string> secondaryMetric,
                                                std::optional<double> progress, std::optional<std::string> symbolName,
                                                Tone tone, std::int64_t priority) {
    VeskLiveActivityTile tile;
    tile.app = app;
    tile.timestamp = timestamp;
    tile.senderPID = senderPID;
    tile.titleEN = std::move(titleEN);
    tile.titleTR = std::move(titleTR);
    tile.primaryMetric = std::move(primaryMetric);
    tile.secondaryMetric = std::move(secondaryMetric);
    // No progress stays empty, which differs from a progress of 0. NaN becomes 0 because
    // std::clamp would pass it on; 1.2 becomes 1.
    if (progress) tile.progress = std::isnan(*progress) ? 0 : std::clamp(*progress, 0.0, 1.0);
    // Only a missing symbol gets the app's default; an empty string counts as given and is kept.
    tile.symbolName = symbolName ? std::move(*symbolName) : std::string(vesk::suite::symbolName(app));
    tile.tone = tone;
    tile.priority = priority;
    return tile;
}

void to_json(platform::JSON& j, const VeskLiveActivityTile& v) {
    j = platform::JSON::object();
    j["app"] = v.app;
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["titleEN"] = v.titleEN;
    j["titleTR"] = v.titleTR;
    j["primaryMetric"] = v.primaryMetric;
    writeOptional(j, "secondaryMetric", v.secondaryMetric);
    // Checked again here because the fields can be set without make; a non-finite progress would
    // otherwise reach the JSON.
    if (v.progress) j["progress"] = finite(*v.progress, "progress");
    j["symbolName"] = v.symbolName;
    j["tone"] = v.tone;
    j["priority"] = v.priority;
}

// Fills the fields directly instead of calling make, so progress keeps the number that was sent. A
// failure partway leaves v partly overwritten.
void from_json(const platform::JSON& j, VeskLiveActivityTile& v) {
    requireObject(j, "live tile");
    v.app = json::require(j, "app").get<VeskSuiteApp>();
    v.timestamp = readTimestamp(j, "timestamp");
    v.senderPID = json::required<int>(j, "senderPID");
    v.titleEN = json::required<std::string>(j, "titleEN");
    v.titleTR = json::required<std::string>(j, "titleTR");
    v.primaryMetric = json::required<std::string>(j, "primaryMetric");
    v.secondaryMetric = json::optional<std::string>(j, "secondaryMetric");
    v.progress = json::optional<double>(j, "progress");
    v.symbolName = json::required<std::string>(j, "symbolName");
    v.tone = json::require(j, "tone").get<VeskLiveActivityTone>();
    v.priority = json::required<std::int64_t>(j, "priority");
}
