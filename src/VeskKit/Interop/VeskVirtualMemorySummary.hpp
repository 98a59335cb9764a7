#pragma once
// Memory, swap and the memory-manager sibling's pools and disks in one value,
// read from the kernel (/proc and /sys under injectable roots) and from the
// sibling's fresh status record when there is one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct VeskVirtualMemorySummary {
    std::int64_t physicalTotalBytes = 0, physicalUsedBytes = 0, compressedBytes = 0;
    std::int64_t swapTotalBytes = 0, swapUsedBytes = 0;
    std::int64_t swapFileCount = 0;
    bool swapEncrypted = false;
    std::string pressureLevel = "normal";
    bool isUmbervaleRunning = false;
    std::int64_t activeDiskPoolCount = 0, diskPoolVirtualBytes = 0, diskPoolActualDiskBytes = 0;
    std::vector<std::string> diskPoolNames;
    std::int64_t mountedSparseDiskCount = 0, sparseDiskVirtualBytes = 0, sparseDiskActualBytes = 0;
    std::vector<std::string> sparseDiskNames;
    std::int64_t mountedRAMDiskCount = 0, ramDiskTotalBytes = 0;
    std::vector<std::string> ramDiskNames;
    std::int64_t frozenAppCount = 0;
    std::vector<std::int32_t> frozenPIDs;
    std::int64_t reclaimedFromFrozenBytes = 0;

    bool operator==(const VeskVirtualMemorySummary&) const = default;

    double physicalUsedPercent() const;
    double swapUsedPercent() const;
    bool isSwapActive() const { return swapUsedBytes > 0 || swapTotalBytes > 0; }
    bool isUmbervaleVirtualExpansionActive() const {
        return activeDiskPoolCount > 0 || mountedSparseDiskCount > 0 || mountedRAMDiskCount > 0;
    }
    bool isAnyVirtualMemoryActive() const { return isUmbervaleVirtualExpansionActive() || swapUsedBytes > 0; }
    // Sums saturate at the int64 limits.
    std::int64_t totalUmbervaleVirtualCapacityBytes() const;
    std::int64_t totalVirtualAllocatedBytes() const;
    std::int64_t totalVirtualUsedBytes() const;
    double virtualUsedPercent() const;
    std::int64_t totalEffectiveMemoryCapacityBytes() const;
    std::int64_t totalEffectiveUsedBytes() const;
    std::string virtualSpaceUsageText() const;
    std::string compactVirtualUsedToken() const;
    std::string compactBadgeText() const;
};

// Where the kernel figures and the sibling's sparse disks are looked up.
struct VeskMemorySources {
    std::filesystem::path procRoot = "/proc";
    std::filesystem::path sysRoot = "/sys";
    // Empty: /media/$USER, /run/media/$USER and /mnt.
    std::vector<std::filesystem::path> mountRoots;
};

struct VeskKernelMemory {
    std::int64_t physicalTotalBytes = 0, physicalUsedBytes = 0, compressedBytes = 0;
    std::int64_t swapTotalBytes = 0, swapUsedBytes = 0;
    bool swapEncrypted = false;
    std::string pressureLevel = "normal";
};

struct VeskSparseDisks {
    std::int64_t count = 0, totalBytes = 0, usedBytes = 0;
    std::vector<std::string> names;
};

namespace vesk::suite {

// used = MemTotal - MemAvailable; swap from /proc/swaps; compressed from zram
// mm_stat; pressure from PSI and available memory; encrypted when every swap
// area is a dm-crypt device.
VeskKernelMemory readKernelMemoryAndSwap(const VeskMemorySources& sources);
// Sparse bundles in $XDG_CACHE_HOME/Umbervale/Pools and the sibling's custom
// pool folder that are mounted under one of the mount roots.
VeskSparseDisks detectMountedUmbervaleSparseDisks(const VeskMemorySources& sources);

} // namespace vesk::suite
