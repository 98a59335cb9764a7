/*
 * Measures the machine's memory and swap, finds mounted sparse disks, and turns a filled summary
 * into totals, percentages and short labels. The readers parse the kernel's text files and the
 * mount folders below roots given in the sources argument, so they can be pointed at another tree.
 * A file that cannot be read leaves its figures at their starting values instead of failing the
 * whole reading. The summary's methods compute from its fields on each call, and the larger totals
 * are built from the smaller ones, so a change to one sum carries through to the percentage and
 * the labels.
 */
#include "VeskKit/Interop/VeskVirtualMemorySummary.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QString>

#include "Platform/AtomicFile.hpp"
#include "Platform/JSON.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"

using vesk::suite::saturatingAdd;

namespace {

// An empty whole gives 0 instead of a division by zero, and the clamp holds mismatched readings in
// range: 30 of 20 gives 100.
double percent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return 0;
    return std::clamp(static_cast<double>(part) / static_cast<double>(whole) * 100.0, 0.0, 100.0);
}

// "12.3G": always a point, whatever the C locale says.
std::string token(double value, int decimals, const char* unit) {
    return platform::numbers::fixed(value, decimals) + unit;
}

// The number after `key` up to the next blank ("avg10=1.25 ..."); 0 when it
// is not one.
double numberAfter(const std::string& line, std::string::size_type at) {
    // In "some avg10=1.25 avg60=0.80" the number starts at 11 and the blank is at 15, so four
    // characters are parsed. With no blank left, npos takes the rest of the line.
    const auto end = line.find_first_of(" \t", at);
    return platform::numbers::parseDouble(std::string_view(line).substr(at, end == std::string::npos ? end : end - at))
        .value_or(0);
}

// Zero and negative counts give 0; 2048 KiB gives 2097152 bytes.
std::int64_t kibToBytes(long long kib) { return kib > 0 ? saturatingAdd(0, static_cast<std::int64_t>(kib) * 1024) : 0; }

// The dm device behind a block device path is a dm-crypt mapping.
bool isDMCrypt(const std::string& device, const std::filesystem::path& sysRoot) {
    std::error_code ec;
    // Names under /dev/mapper are usually links, so the path is resolved to reach the dm-N name
    // that sysfs uses. If that fails, the last part of the given path is tried as it is.
    const auto resolved = std::filesystem::canonical(device, ec);
    const std::string name = (ec ? std::filesystem::path(device) : resolved).filename().string();
    if (name.rfind("dm-", 0) != 0) return false;
    std::ifstream uuid(sysRoot / "block" / name / "dm/uuid");
    std::string text;
    // Device-mapper UUIDs of dm-crypt mappings start with "CRYPT-". A missing or empty file counts
    // as not encrypted.
    return std::getline(uuid, text) && text.rfind("CRYPT-", 0) == 0;
}

} // namespace

double VeskVirtualMemorySummary::physicalUsedPercent() const { return percent(physicalUsedBytes, physicalTotalBytes); }
double VeskVirtualMemorySummary::swapUsedPercent() const { return percent(swapUsedBytes, swapTotalBytes); }

std::int64_t VeskVirtualMemorySummary::totalUmbervaleVirtualCapacityBytes() const {
    return saturatingAdd(saturatingAdd(diskPoolVirtualBytes, sparseDiskVirtualBytes), ramDiskTotalBytes);
}

// Swap counts with the larger of total and used, so a used figure above the total cannot push its
// own share past the capacity.
std::int64_t VeskVirtualMemorySummary::totalVirtualAllocatedBytes() const {
    return saturatingAdd(totalUmbervaleVirtualCapacityBytes(), std::max(swapTotalBytes, swapUsedBytes));
}

// RAM disks have no separate used figure and count in full, here as well as in the capacity.
std::int64_t VeskVirtualMemorySummary::totalVirtualUsedBytes() const {
    return saturatingAdd(saturatingAdd(swapUsedBytes, diskPoolActualDiskBytes),
                         saturatingAdd(sparseDiskActualBytes, ramDiskTotalBytes));
}

// With swap at 2 of 8 GB, pools at 10 of 40 GB and a 4 GB RAM disk, 16 of 52 GB are used, about
// 30.8 percent.
double VeskVirtualMemorySummary::virtualUsedPercent() const {
    return percent(totalVirtualUsedBytes(), totalVirtualAllocatedBytes());
}

std::int64_t VeskVirtualMemorySummary::totalEffectiveMemoryCapacityBytes() const {
    return saturatingAdd(physicalTotalBytes, totalVirtualAllocatedBytes());
}

std::int64_t VeskVirtualMemorySummary::totalEffectiveUsedBytes() const {
    return saturatingAdd(physicalUsedBytes, totalVirtualUsedBytes());
}

std::string VeskVirtualMemorySummary::virtualSpaceUsageText() const {
    if (totalVirtualAllocatedBytes() < 1) return "0 B";
    return VeskByteFormatter::format(totalVirtualUsedBytes()) + " / " +
           VeskByteFormatter::format(totalVirtualAllocatedBytes());
}

// Uses decimal units and drops the decimal for large values to stay short: 450000000 gives "450M",
// 12300000000 gives "12.3G" and 123000000000 gives "123G".
std::string VeskVirtualMemorySummary::compactVirtualUsedToken() const {
    const auto used = totalVirtualUsedBytes();
    if (used > 0) {
        const double g = static_cast<double>(used) / 1e9;
        if (g >= 100) return token(g, 0, "G");
        if (g >= 1) return token(g, 1, "G");
        return token(static_cast<double>(used) / 1e6, 0, "M");
    }
    // With nothing used, the token shows the capacity instead: 8000000000 gives "8.0G" and
    // 32000000000 gives "32G".
    const auto allocated = totalVirtualAllocatedBytes();
    if (allocated >= 1) {
        const double g = static_cast<double>(allocated) / 1e9;
        return token(g, g < 10 ? 1 : 0, "G");
    }
    return "0G";
}

// Joins the parts in a fixed order with " + ". Idle swap appears only when no other part does, and
// with nothing to show the text is empty.
std::string VeskVirtualMemorySummary::compactBadgeText() const {
    std::vector<std::string> parts;
    if (activeDiskPoolCount > 0) parts.push_back("Pool " + VeskByteFormatter::format(diskPoolVirtualBytes));
    if (mountedSparseDiskCount > 0) parts.push_back("vDisk " + VeskByteFormatter::format(sparseDiskVirtualBytes));
    if (mountedRAMDiskCount > 0) parts.push_back("RAMDisk " + VeskByteFormatter::format(ramDiskTotalBytes));
    if (swapUsedBytes >= 1)
        parts.push_back("Swap " + VeskByteFormatter::format(swapUsedBytes));
    else if (swapTotalBytes >= 1 && parts.empty())
        parts.push_back("Swap 0 B / " + VeskByteFormatter::format(swapTotalBytes));
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : " + ") + part;
    return out;
}

namespace vesk::suite {

VeskKernelMemory readKernelMemoryAndSwap(const VeskMemorySources& sources) {
    VeskKernelMemory memory;
    // The -1 marks MemAvailable as not found, which has to stay distinct from a real reading of 0.
    long long totalKiB = 0, availableKiB = -1;
    {
        std::ifstream meminfo(sources.procRoot / "meminfo");
        std::string key;
        long long value = 0;
        std::string unit;
        std::string line;
        while (std::getline(meminfo, line)) {
            std::istringstream fields(line);
            // Lines without a name followed by a number are skipped; the unit after the number is
            // not read.
            if (!(fields >> key >> value)) continue;
            if (key == "MemTotal:")
                totalKiB = value;
            else if (key == "MemAvailable:")
                availableKiB = value;
        }
    }
    memory.physicalTotalBytes = kibToBytes(totalKiB);
    // Used memory is whatever is not available: 16000000 KiB in total with 6000000 available gives
    // 10000000 KiB, or 10240000000 bytes. Without an available figure the field is left alone.
    if (availableKiB >= 0)
        memory.physicalUsedBytes = std::clamp<std::int64_t>(memory.physicalTotalBytes - kibToBytes(availableKiB), 0,
                                                            memory.physicalTotalBytes);

    // Filename Type Size Used Priority, sizes in KiB.
    std::ifstream swaps(sources.procRoot / "swaps");
    std::string line;
    // Discards the column headings before the loop.
    std::getline(swaps, line);
    int areas = 0, encrypted = 0;
    while (std::getline(swaps, line)) {
        std::istringstream fields(line);
        std::string name, type;
        long long size = 0, used = 0;
        if (!(fields >> name >> type >> size >> used)) continue;
        ++areas;
        memory.swapTotalBytes = saturatingAdd(memory.swapTotalBytes, kibToBytes(size));
        memory.swapUsedBytes = saturatingAdd(memory.swapUsedBytes, kibToBytes(used));
        // Only an area of type "partition" is checked for encryption, so a swap file counts as
        // unencrypted even if the disk below it is encrypted.
        if (type == "partition" && isDMCrypt(name, sources.sysRoot)) ++encrypted;
    }
    // One unencrypted area is enough to make this false, and so is having no swap.
    memory.swapEncrypted = areas > 0 && encrypted == areas;

    std::error_code ec;
    for (std::filesystem::directory_iterator it(sources.sysRoot / "block", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().rfind("zram", 0) != 0) continue;
        // orig_data_size compr_data_size mem_used_total ...
        std::ifstream stat(it->path() / "mm_stat");
        long long original = 0, compressed = 0, usedTotal = 0;
        // The third field is the memory the zram device occupies, not the size of the data before
        // compression. Several devices are added up.
        if (stat >> original >> compressed >> usedTotal)
            memory.compressedBytes = saturatingAdd(memory.compressedBytes, std::max(0LL, usedTotal));
    }

    double someAvg10 = 0, fullAvg10 = 0;
    std::ifstream pressure(sources.procRoot / "pressure/memory");
    while (std::getline(pressure, line)) {
        const auto at = line.find("avg10=");
        if (at == std::string::npos) continue;
        const double value = numberAfter(line, at + 6);
        if (line.rfind("some", 0) == 0)
            someAvg10 = value;
        else if (line.rfind("full", 0) == 0)
            fullAvg10 = value;
    }
    // Without both figures the share becomes 1.0, so missing data cannot raise the pressure level.
    const bool known = memory.physicalTotalBytes > 0 && availableKiB >= 0;
    const double availableShare =
        known ? static_cast<double>(kibToBytes(availableKiB)) / static_cast<double>(memory.physicalTotalBytes) : 1.0;
    // Critical is tested first because a share below 0.05 would also pass the warning test. With
    // 16 GB in total and 0.7 GB available the share is about 0.044, which is critical even with no
    // stall figures; a "some" average of 12 with a share of 0.3 is only a warning.
    if (fullAvg10 >= 10 || availableShare < 0.05)
        memory.pressureLevel = "critical";
    else if (someAvg10 >= 10 || availableShare < 0.10)
        memory.pressureLevel = "warning";
    return memory;
}

// Finds disks by pairing bundle names in the pool folders with mounted folders of the same name,
// so a bundle mounted under another name is not counted.
VeskSparseDisks detectMountedUmbervaleSparseDisks(const VeskMemorySources& sources) {
    std::vector<std::filesystem::path> folders{platform::XdgPaths::cacheHome() / "Umbervale" / "Pools"};
    // The configuration can add one more folder to search. If it does not parse to an object, only
    // the default folder is used.
    if (const auto config = platform::json::tryParse(
            platform::AtomicFile::readAtMost(platform::XdgPaths::dataHome() / "Umbervale" / "config.json", 1 << 20)
                .bytes);
        config && config->is_object()) {
        const auto it = config->find("customPoolDirectory");
        if (it != config->end() && it->is_string()) {
            const auto custom = QString::fromStdString(it->get<std::string>()).trimmed().toStdString();
            if (!custom.empty()) folders.emplace_back(custom);
        }
    }
    // Roots given by the caller replace the defaults entirely. Without USER, only /mnt is
    // searched.
    std::vector<std::filesystem::path> roots = sources.mountRoots;
    if (roots.empty()) {
        const char* user = std::getenv("USER");
        if (user && *user) {
            roots.push_back(std::filesystem::path("/media") / user);
            roots.push_back(std::filesystem::path("/run/media") / user);
        }
        roots.emplace_back("/mnt");
    }

    VeskSparseDisks disks;
    std::set<std::string> seen;
    for (const auto& folder : folders) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const auto path = it->path();
            const std::string file = path.filename().string();
            if (file.empty() || file[0] == '.') continue;
            if (QString::fromStdString(path.extension().string()).toLower() != ".sparsebundle") continue;
            // "Work.sparsebundle" gives "Work", which is then looked for as a folder under each
            // root.
            const std::string name = path.stem().string();
            // A name found in both pool folders is handled once, so its mount is not added twice.
            if (!seen.insert(name).second) continue;
            for (const auto& root : roots) {
                const auto mount = root / name;
                struct stat mounted {
                }, parent{};
                if (stat(mount.c_str(), &mounted) != 0 || stat(root.c_str(), &parent) != 0) continue;
                if (mounted.st_dev == parent.st_dev) continue; // a plain folder, nothing mounted on it
                struct statvfs volume {};
                if (statvfs(mount.c_str(), &volume) != 0) continue;
                // With 1000000 blocks of 4096 bytes and 250000 available, the total is 4096000000
                // bytes and 3072000000 count as used. f_bavail leaves out blocks reserved for
                // root, so those count as used too.
                const auto total =
                    static_cast<std::int64_t>(volume.f_blocks) * static_cast<std::int64_t>(volume.f_frsize);
                const auto available =
                    static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
                if (total < 1) continue;
                ++disks.count;
                disks.totalBytes = saturatingAdd(disks.totalBytes, total);
                disks.usedBytes = saturatingAdd(disks.usedBytes, std::max<std::int64_t>(0, total - available));
                disks.names.push_back(name);
                // The first root with a usable mount wins; later roots are not searched for this
                // name.
                break;
            }
        }
    }
    return disks;
}

} // namespace vesk::suite
