/*
 * Checks how memory figures are read from the kernel, turned into short texts and combined with a
 * published status. Small /proc and /sys trees in a temporary directory stand in for the running
 * system, so each expected number follows from text written here. The last test runs the whole
 * path: a status goes out over the bus, the summary merges it with the kernel's figures while it
 * is fresh, and falls back to the kernel alone once it is too old.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "InteropFixture.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Interop/VeskSuiteTelemetryBus.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// Opening the stream truncates an existing file, so a tree can be rewritten in place between
// checks.
void put(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A /proc and /sys tree: 16 GiB total, `availableKiB` available, optional swap, zram and PSI.
VeskMemorySources tree(const testsupport::TempDir& dir, long availableKiB, const std::string& swaps,
                       const std::string& psi) {
    // 16777216 kB is 16 GiB. MemFree is only 1 kB, so a reader that took it for the available
    // memory would report far too much in use.
    put(dir / "proc/meminfo",
        "MemTotal:       16777216 kB\nMemFree:  1 kB\nMemAvailable:   " + std::to_string(availableKiB) + " kB\n");
    put(dir / "proc/swaps", "Filename\tType\tSize\tUsed\tPriority\n" + swaps);
    // An empty text writes no file but does not remove one from an earlier call, so cases without
    // PSI must come first in a directory.
    if (!psi.empty()) put(dir / "proc/pressure/memory", psi);
    std::filesystem::create_directories(dir / "sys/block");
    // These are just paths, so a caller can keep the first result and ignore it when calling again
    // for the same directory.
    return {dir / "proc", dir / "sys", {dir / "mnt"}};
}

std::string psi(double some, double full) {
    // The kernel writes a point, whatever the locale.
    return "some avg10=" + platform::numbers::fixed(some, 2) +
           " avg60=0.00 avg300=0.00 total=1\nfull avg10=" + platform::numbers::fixed(full, 2) +
           " avg60=0.00 avg300=0.00 total=1\n";
}

} // namespace

TEST(VeskVirtualMemorySummary, KernelFiguresFromFixtureTrees) {
    testsupport::TempDir dir;
    auto sources = tree(dir, 8388608, "", "");
    auto memory = vesk::suite::readKernelMemoryAndSwap(sources);
    EXPECT_EQ(memory.physicalTotalBytes, 16LL << 30);
    EXPECT_EQ(memory.physicalUsedBytes, 8LL << 30);
    EXPECT_EQ(memory.swapTotalBytes, 0);
    EXPECT_FALSE(memory.swapEncrypted);
    EXPECT_EQ(memory.pressureLevel, "normal");

    // Sizes add up over both areas: 4194304 + 1048576 KiB is 5 GiB, with 1048576 KiB, or 1 GiB, in
    // use.
    tree(dir, 8388608, "/dev/zram0 partition 4194304 1048576 100\n/swapfile file 1048576 0 -2\n", psi(12, 0));
    // The expected 300000 is the memory zram occupies, not the 250000 bytes of compressed data.
    put(dir / "sys/block/zram0/mm_stat", "1000000 250000 300000 0 300000 0 0 0 0\n");
    memory = vesk::suite::readKernelMemoryAndSwap(sources);
    EXPECT_EQ(memory.swapTotalBytes, 5LL << 30);
    EXPECT_EQ(memory.swapUsedBytes, 1LL << 30);
    EXPECT_EQ(memory.compressedBytes, 300000);
    EXPECT_EQ(memory.pressureLevel, "warning");

    // Either source can raise the level. A stall figure of 9.9 stays normal, while a full figure
    // of 10 is critical. With no stalls, 1600000 of 16777216 KiB available, about 9.5%, is a
    // warning and 800000, about 4.8%, is critical.
    struct Level {
        long availableKiB;
        double some, full;
        const char* level;
    } levels[] = {{8388608, 9.9, 9.9, "normal"},
                  {8388608, 0, 10, "critical"},
                  {1600000, 0, 0, "warning"},
                  {800000, 0, 0, "critical"}};
    for (const auto& l : levels) {
        tree(dir, l.availableKiB, "", psi(l.some, l.full));
        EXPECT_EQ(vesk::suite::readKernelMemoryAndSwap(sources).pressureLevel, std::string(l.level)) << l.availableKiB;
    }
}

TEST(VeskVirtualMemorySummary, DerivedValues) {
    VeskVirtualMemorySummary none;
    EXPECT_EQ(none.compactBadgeText(), "");
    EXPECT_EQ(none.virtualSpaceUsageText(), "0 B");
    EXPECT_EQ(none.compactVirtualUsedToken(), "0G");
    // Nothing is allocated, so the percentage must be 0 and not a division by zero.
    EXPECT_EQ(none.virtualUsedPercent(), 0);

    // Units are decimal. 12340000000 keeps one decimal as 12.3G, 150000000000 drops it, and with
    // nothing used the token shows the allocated size.
    struct Token {
        std::int64_t used, allocated;
        const char* token;
    } tokens[] = {
        {500000000, 0, "500M"}, {12340000000, 0, "12.3G"}, {150000000000, 0, "150G"}, {0, 4000000000, "4.0G"}};
    for (const auto& t : tokens) {
        VeskVirtualMemorySummary s;
        s.swapUsedBytes = t.used;
        s.swapTotalBytes = t.allocated;
        EXPECT_EQ(s.compactVirtualUsedToken(), t.token);
    }

    VeskVirtualMemorySummary swap;
    swap.swapTotalBytes = 2000000000;
    EXPECT_EQ(swap.compactBadgeText(), "Swap 0 B / " + VeskByteFormatter::format(2000000000));
    // Once a pool is active, the badge shows it in place of swap.
    swap.activeDiskPoolCount = 1;
    swap.diskPoolVirtualBytes = 1000;
    EXPECT_EQ(swap.compactBadgeText(), "Pool " + VeskByteFormatter::format(1000));

    VeskVirtualMemorySummary huge;
    huge.ramDiskTotalBytes = std::numeric_limits<std::int64_t>::max();
    // Adding 10 to the maximum would overflow; the total stays at the maximum and the percentage
    // at 100.
    huge.swapUsedBytes = 10;
    EXPECT_EQ(huge.totalVirtualUsedBytes(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(huge.virtualUsedPercent(), 100);
}

TEST(VeskVirtualMemorySummary, MergesAFreshStatusOrFindsSparseDisks) {
    testsupport::TempDir dir;
    const auto sources = tree(dir, 8388608, "/swapfile file 2097152 1048576 -2\n", "");
    const VeskSuiteTelemetryBus bus(dir / "SuiteTelemetry");
    const double now = 100000;

    UmbervaleLiveStatus status;
    // Five seconds old at the first read and 19 at the second, which happens at now + 14.
    status.timestamp = now - 5;
    status.senderPID = getpid();
    status.swapUsedBytes = 1; // smaller than the kernel's: the kernel's stays
    // None of the kernel readings above yields this word, so seeing it proves the level came from
    // the record.
    status.pressureLevel = "calm";
    status.activeDiskPoolCount = 2;
    status.diskPoolVirtualBytes = 5000;
    status.frozenPIDs = {9};
    bus.publishUmbervaleStatus(status, false);
    auto summary = bus.readVirtualMemorySummary(now, sources);
    EXPECT_TRUE(summary.isUmbervaleRunning);
    EXPECT_EQ(summary.physicalTotalBytes, 16LL << 30) << "a zero in the record keeps the kernel's";
    EXPECT_EQ(summary.swapUsedBytes, 1LL << 30);
    EXPECT_EQ(summary.pressureLevel, "calm");
    EXPECT_EQ(summary.diskPoolVirtualBytes, 5000);
    EXPECT_EQ(summary.frozenPIDs, std::vector<std::int32_t>{9});

    // 19 seconds old: the kernel alone, and a sparse bundle whose volume is not mounted is not counted.
    std::filesystem::create_directories(platform::XdgPaths::cacheHome() / "Umbervale/Pools/Scratch.sparsebundle");
    // An ordinary directory with the volume's name is not a mount point, so its existence alone
    // must not count the disk as mounted.
    std::filesystem::create_directories(dir / "mnt/Scratch");
    summary = bus.readVirtualMemorySummary(now + 14, sources);
    EXPECT_FALSE(summary.isUmbervaleRunning);
    EXPECT_EQ(summary.pressureLevel, "normal");
    EXPECT_EQ(summary.activeDiskPoolCount, 0);
    EXPECT_EQ(summary.mountedSparseDiskCount, 0);
}
