/*
 * Converts the monitor snapshot to and from keyed JSON. Load figures and the health score are
 * mandatory, while temperatures, fan speed, power and drive health may be missing, because a
 * machine need not report them. Encoding checks floating-point readings before storing them, and
 * decoding takes the numbers as they come. The two functions share their key names, so a key must
 * be changed in both.
 */
#include "VeskKit/Interop/VarrindelLiveStatus.hpp"

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

namespace {

// Lets an optional reading pass through the same finite check as the mandatory ones. An empty
// value has nothing to check and is returned as it is; for a held value the result of finite is
// ignored, since the call is there for its throw, with key naming the member concerned.
std::optional<double> finiteOptional(const std::optional<double>& value, std::string_view key) {
    if (value) finite(*value, key);
    return value;
}

} // namespace

void to_json(platform::JSON& j, const VarrindelLiveStatus& v) {
    j = platform::JSON::object();
    j["timestamp"] = formatTimestamp(v.timestamp);
    j["senderPID"] = v.senderPID;
    j["cpuTotalPercent"] = finite(v.cpuTotalPercent, "cpuTotalPercent");
    j["gpuTotalPercent"] = finite(v.gpuTotalPercent, "gpuTotalPercent");
    j["memoryUsedPercent"] = finite(v.memoryUsedPercent, "memoryUsedPercent");
    j["swapUsedBytes"] = v.swapUsedBytes;
    writeOptional(j, "cpuTempCelsius", finiteOptional(v.cpuTempCelsius, "cpuTempCelsius"));
    writeOptional(j, "gpuTempCelsius", finiteOptional(v.gpuTempCelsius, "gpuTempCelsius"));
    writeOptional(j, "socTempCelsius", finiteOptional(v.socTempCelsius, "socTempCelsius"));
    // An integer can't be NaN or infinite, so this value and nvmeHealthPercent skip
    // finiteOptional.
    writeOptional(j, "fanMaxRPM", v.fanMaxRPM);
    writeOptional(j, "systemWatts", finiteOptional(v.systemWatts, "systemWatts"));
    j["healthScore"] = v.healthScore;
    j["thermalState"] = v.thermalState;
    writeOptional(j, "nvmeHealthPercent", v.nvmeHealthPercent);
}

// Fields are overwritten in order, so a throw partway leaves v mixing new and old readings.
void from_json(const platform::JSON& j, VarrindelLiveStatus& v) {
    requireObject(j, "monitor status");
    v.timestamp = readTimestamp(j, "timestamp");
    v.senderPID = json::required<int>(j, "senderPID");
    v.cpuTotalPercent = json::required<double>(j, "cpuTotalPercent");
    v.gpuTotalPercent = json::required<double>(j, "gpuTotalPercent");
    v.memoryUsedPercent = json::required<double>(j, "memoryUsedPercent");
    v.swapUsedBytes = json::required<std::int64_t>(j, "swapUsedBytes");
    v.cpuTempCelsius = json::optional<double>(j, "cpuTempCelsius");
    v.gpuTempCelsius = json::optional<double>(j, "gpuTempCelsius");
    v.socTempCelsius = json::optional<double>(j, "socTempCelsius");
    v.fanMaxRPM = json::optional<std::int64_t>(j, "fanMaxRPM");
    v.systemWatts = json::optional<double>(j, "systemWatts");
    v.healthScore = json::required<std::int64_t>(j, "healthScore");
    v.thermalState = json::required<std::string>(j, "thermalState");
    v.nvmeHealthPercent = json::optional<std::int64_t>(j, "nvmeHealthPercent");
}
