#pragma once
// The memory-manager sibling's live snapshot: physical memory, swap, its disk
// pools, sparse disks and RAM disks, frozen applications and the progress of
// an offload run. Decoding takes values unchanged; only the progress
// initialiser clamps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON.hpp"

namespace vesk::suite {

// Steps 3 and 4 of every freshness test: a positive id whose signal-0 probe
// succeeds or fails with EPERM.
bool isPIDAlive(std::int64_t pid);
// |timestamp - now| <= maxAgeSeconds (NaN is never fresh) and the sender lives.
bool isFresh(double timestamp, std::int64_t senderPID, double now, double maxAgeSeconds);
// a + b without wrapping: saturates at the int64 limits.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

} // namespace vesk::suite

struct UmbervaleOffloadLiveProgress {
    double timestamp = 0; // seconds since the epoch
    bool isRunning = false;
    bool isCompletedSummary = false;
    std::int64_t stepIndex = 0;
    std::int64_t totalSteps = 1;
    double fractionCompleted = 0;
    std::string phaseTitleEN, phaseTitleTR, detailEN, detailTR;
    std::int64_t allocatedBytes = 0;
    std::int64_t targetBytes = 0;
    std::vector<std::string> frozenAppNames;
    std::string livePressure;

    // totalSteps below 1 becomes 1; fractionCompleted is clamped to 0...1, NaN to 0.
    static UmbervaleOffloadLiveProgress make(double timestamp, bool isRunning, bool isCompletedSummary,
                                             std::int64_t stepIndex, std::int64_t totalSteps, double fractionCompleted,
                                             std::string phaseTitleEN, std::string phaseTitleTR, std::string detailEN,
                                             std::string detailTR, std::int64_t allocatedBytes,
                                             std::int64_t targetBytes, std::vector<std::string> frozenAppNames,
                                             std::string livePressure);
    bool operator==(const UmbervaleOffloadLiveProgress&) const = default;
};

struct UmbervaleLiveStatus {
    double timestamp = 0;
    std::int32_t senderPID = 0;
    std::int64_t physicalTotalBytes = 0, physicalUsedBytes = 0, compressedBytes = 0;
    double usedPercent = 0;
    std::int64_t swapTotalBytes = 0, swapUsedBytes = 0;
    std::int64_t swapFileCount = 0;
    bool swapEncrypted = false;
    std::string pressureLevel;
    std::int64_t healthScore = 0;
    std::int64_t activeDiskPoolCount = 0, diskPoolVirtualBytes = 0, diskPoolActualDiskBytes = 0;
    std::vector<std::string> diskPoolNames;
    std::int64_t mountedSparseDiskCount = 0, sparseDiskVirtualBytes = 0, sparseDiskActualBytes = 0;
    std::vector<std::string> sparseDiskNames;
    std::int64_t mountedRAMDiskCount = 0, ramDiskTotalBytes = 0;
    std::vector<std::string> ramDiskNames;
    std::int64_t frozenAppCount = 0;
    std::vector<std::int32_t> frozenPIDs;
    std::int64_t reclaimedFromFrozenBytes = 0;
    std::optional<UmbervaleOffloadLiveProgress> offloadProgress;

    bool operator==(const UmbervaleLiveStatus&) const = default;

    bool hasVirtualDiskExpansion() const {
        return activeDiskPoolCount > 0 || mountedSparseDiskCount > 0 || mountedRAMDiskCount > 0;
    }
    std::int64_t totalVirtualPoolCapacityBytes() const {
        return vesk::suite::saturatingAdd(diskPoolVirtualBytes, sparseDiskVirtualBytes);
    }
    std::int64_t totalVirtualDiskActualBytes() const {
        return vesk::suite::saturatingAdd(diskPoolActualDiskBytes, sparseDiskActualBytes);
    }
    bool isFresh(double now, double maxAgeSeconds) const {
        return vesk::suite::isFresh(timestamp, senderPID, now, maxAgeSeconds);
    }
};

// Keyed JSON coding: dates as whole-second UTC strings; encoding throws
// platform::JSONError on a non-finite number, decoding on any bad member.
void to_json(platform::JSON& json, const UmbervaleOffloadLiveProgress& value);
void from_json(const platform::JSON& json, UmbervaleOffloadLiveProgress& value);
void to_json(platform::JSON& json, const UmbervaleLiveStatus& value);
void from_json(const platform::JSON& json, UmbervaleLiveStatus& value);
