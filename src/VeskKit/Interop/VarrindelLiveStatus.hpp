#pragma once
// The system-monitor sibling's live snapshot: load, temperatures, fan, power
// and health. Every field is stored and decoded unchanged.

#include <cstdint>
#include <optional>
#include <string>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

struct VarrindelLiveStatus {
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    double cpuTotalPercent = 0;
    double gpuTotalPercent = 0;
    double memoryUsedPercent = 0;
    std::int64_t swapUsedBytes = 0;
    std::optional<double> cpuTempCelsius;
    std::optional<double> gpuTempCelsius;
    std::optional<double> socTempCelsius;
    std::optional<std::int64_t> fanMaxRPM;
    std::optional<double> systemWatts;
    std::int64_t healthScore = 0;
    std::string thermalState;
    std::optional<std::int64_t> nvmeHealthPercent;

    bool operator==(const VarrindelLiveStatus&) const = default;

    // The processor's temperature, else the system-on-chip's, else the graphics processor's.
    std::optional<double> headlineTempCelsius() const {
        if (cpuTempCelsius) return cpuTempCelsius;
        if (socTempCelsius) return socTempCelsius;
        return gpuTempCelsius;
    }
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const VarrindelLiveStatus& value);
void from_json(const platform::JSON& json, VarrindelLiveStatus& value);
