/*
 * Converts a WrenlockLiveStatus to and from a JSON object with one key per field. The two
 * functions mirror each other, so a key added or renamed in one must change in the other, or a
 * written record no longer reads back.
 */
#include "VeskKit/Interop/WrenlockLiveStatus.hpp"

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

void to_json(platform::JSON& j, const WrenlockLiveStatus& v) {
    j = platform::JSON::object();
    // The timestamp has its own pair of helpers, this one and readTimestamp in from_json, which
    // must agree on the text form.
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["totalProcessCount"] = v.totalProcessCount;
    j["unresponsiveCount"] = v.unresponsiveCount;
    j["problematicCount"] = v.problematicCount;
    j["unresponsiveAppNames"] = v.unresponsiveAppNames;
    j["memoryLeakCount"] = v.memoryLeakCount;
    j["autoFrozenPIDs"] = v.autoFrozenPIDs;
    writeOptional(j, "activeFocusProfileName", v.activeFocusProfileName);
    j["reclaimedFocusBytes"] = v.reclaimedFocusBytes;
    j["listeningPortCount"] = v.listeningPortCount;
}

void from_json(const platform::JSON& j, WrenlockLiveStatus& v) {
    requireObject(j, "process status");
    // Fields are assigned one at a time, so if a later read throws, v keeps a mix of new and old
    // values.
    v.timestamp = readTimestamp(j, "timestamp");
    v.senderPID = json::required<int>(j, "senderPID");
    v.totalProcessCount = json::required<std::int64_t>(j, "totalProcessCount");
    v.unresponsiveCount = json::required<std::int64_t>(j, "unresponsiveCount");
    v.problematicCount = json::required<std::int64_t>(j, "problematicCount");
    v.unresponsiveAppNames = readStrings(j, "unresponsiveAppNames");
    v.memoryLeakCount = json::required<std::int64_t>(j, "memoryLeakCount");
    v.autoFrozenPIDs = readInt32s(j, "autoFrozenPIDs");
    v.activeFocusProfileName = json::optional<std::string>(j, "activeFocusProfileName");
    v.reclaimedFocusBytes = json::required<std::int64_t>(j, "reclaimedFocusBytes");
    v.listeningPortCount = json::required<std::int64_t>(j, "listeningPortCount");
}
