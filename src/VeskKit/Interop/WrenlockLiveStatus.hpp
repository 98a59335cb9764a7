/*
 * Holds one status record as plain data, declares its JSON conversion, and tests freshness by
 * handing its own timestamp and sender PID to the shared vesk::suite::isFresh.
 */
#pragma once
// The process-manager sibling's counts of problem processes. Every field is
// stored and decoded unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

struct WrenlockLiveStatus {
    double timestamp = 0; // seconds since the epoch
    std::int32_t senderPID = 0;
    std::int64_t totalProcessCount = 0;
    std::int64_t unresponsiveCount = 0;
    std::int64_t problematicCount = 0;
    std::vector<std::string> unresponsiveAppNames;
    std::int64_t memoryLeakCount = 0;
    std::vector<std::int32_t> autoFrozenPIDs;
    std::optional<std::string> activeFocusProfileName;
    std::int64_t reclaimedFocusBytes = 0;
    std::int64_t listeningPortCount = 0;

    // Compares the timestamp too, so equal counts taken at different times make unequal records.
    bool operator==(const WrenlockLiveStatus&) const = default;

    // The caller supplies the clock; now must count seconds since the epoch, like timestamp.
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

void to_json(platform::JSON& json, const WrenlockLiveStatus& value);
void from_json(const platform::JSON& json, WrenlockLiveStatus& value);
