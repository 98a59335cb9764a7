/*
 * Exchanges live status between applications through small JSON files in a common folder, with a
 * bus notification as an optional hint to read again. A publisher encodes its record, replaces its
 * file and may then notify; a reader loads the file under a size limit, decodes it and drops it
 * unless it is still fresh. Tiles take the same path in a subfolder but are read together and
 * ranked. The memory summary builds on this by laying a fresh status record over the kernel's own
 * figures. Failures end as an empty result or a skipped write, so callers cannot tell a missing
 * file from a bad one.
 */
#include "VeskKit/Interop/VeskSuiteTelemetryBus.hpp"

#include <algorithm>

#include <QTimer>

#include "Platform/AtomicFile.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace {

// 4 MiB, or 4194304 bytes; a larger file is treated as if it held no record.
constexpr std::uintmax_t kMaxRecordBytes = 4 << 20;

// Decides which applications have a status file. publish and read dereference the result of
// statusFile without testing it, so an application must be listed here before either is called for
// it.
bool isPublisher(VeskSuiteApp app) {
    switch (app) {
    case VeskSuiteApp::umbervale:
    case VeskSuiteApp::varrindel:
    case VeskSuiteApp::wrenlock:
    case VeskSuiteApp::kestrove:
    case VeskSuiteApp::lorrimand:
    case VeskSuiteApp::morvane:
    case VeskSuiteApp::nettlow: return true;
    default: return false;
    }
}

// One record read whole and decoded; nothing for a missing, oversized or bad file.
template <typename Record> std::optional<Record> readRecordFile(const std::filesystem::path& file) {
    const auto read = platform::AtomicFile::readAtMost(file, kMaxRecordBytes);
    if (read.status != platform::AtomicFile::BoundedRead::Status::read) return std::nullopt;
    // Both steps can throw: parse on malformed JSON, get on JSON whose fields do not fit the
    // record. Either way the caller sees no record.
    try {
        return platform::json::parse(read.bytes).get<Record>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Passing a directory redirects the status files and tiles together, since both kinds of path are
// built from baseDirectory_.
VeskSuiteTelemetryBus::VeskSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory)
    : baseDirectory_(baseDirectory ? *baseDirectory
                                   : platform::XdgPaths::applicationSupport() / "Tavrel" / "SuiteTelemetry") {}

// Built on the first call with the default directory; the language makes that first initialisation
// thread-safe.
VeskSuiteTelemetryBus& VeskSuiteTelemetryBus::shared() {
    static VeskSuiteTelemetryBus bus(std::nullopt);
    return bus;
}

std::optional<std::filesystem::path> VeskSuiteTelemetryBus::statusFile(VeskSuiteApp app) const {
    if (!isPublisher(app)) return std::nullopt;
    return baseDirectory_ / (vesk::suite::stem(app) + "-live.json");
}

// The parent folder has to exist before the write, so failing to prepare it ends the call early.
// An exception from the write becomes false, which the publishing methods ignore.
bool VeskSuiteTelemetryBus::writeRecord(const std::filesystem::path& file, const std::string& bytes) const {
    if (!platform::XdgPaths::ensurePrivateDirectory(file.parent_path())) return false;
    try {
        platform::AtomicFile::write(file, bytes, {0600, false});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The file is written before the notification goes out, so a peer that reacts at once finds the
// new record. An encoding failure skips the write and leaves any earlier file as it was.
template <typename Record>
void VeskSuiteTelemetryBus::publish(VeskSuiteApp app, const Record& record, bool notifyPeers) const {
    try {
        writeRecord(*statusFile(app), platform::json::write(platform::JSON(record)));
    } catch (const std::exception&) {
        // A non-finite number: nothing is written.
    }
    if (notifyPeers) VeskSuiteNotifications::post(kTelemetryUpdatedNotification);
}

// A record has to pass two tests, decoding and then freshness. The caller supplies the current
// time, so several reads can be judged against the same moment.
template <typename Record>
std::optional<Record> VeskSuiteTelemetryBus::read(VeskSuiteApp app, double now, double maxAgeSeconds) const {
    auto record = readRecordFile<Record>(*statusFile(app));
    if (!record || !record->isFresh(now, maxAgeSeconds)) return std::nullopt;
    return record;
}

void VeskSuiteTelemetryBus::publishUmbervaleStatus(const UmbervaleLiveStatus& status, bool notifyPeers) const {
    publish(VeskSuiteApp::umbervale, status, notifyPeers);
}
// This record and the next are written without a notification; peers pick them up whenever they
// next read.
void VeskSuiteTelemetryBus::publishVarrindelStatus(const VarrindelLiveStatus& status) const {
    publish(VeskSuiteApp::varrindel, status, false);
}
void VeskSuiteTelemetryBus::publishWrenlockStatus(const WrenlockLiveStatus& status) const {
    publish(VeskSuiteApp::wrenlock, status, false);
}
void VeskSuiteTelemetryBus::publishKestroveStatus(const KestroveLiveStatus& status, bool notifyPeers) const {
    publish(VeskSuiteApp::kestrove, status, notifyPeers);
}
void VeskSuiteTelemetryBus::publishLorrimandStatus(const LorrimandLiveStatus& status, bool notifyPeers) const {
    publish(VeskSuiteApp::lorrimand, status, notifyPeers);
}
void VeskSuiteTelemetryBus::publishMorvaneStatus(const MorvaneLiveStatus& status, bool notifyPeers) const {
    publish(VeskSuiteApp::morvane, status, notifyPeers);
}
void VeskSuiteTelemetryBus::publishNettlowStatus(const NettlowLiveStatus& status, bool notifyPeers) const {
    publish(VeskSuiteApp::nettlow, status, notifyPeers);
}

std::optional<UmbervaleLiveStatus> VeskSuiteTelemetryBus::readUmbervaleStatus(double now, double maxAgeSeconds) const {
    return read<UmbervaleLiveStatus>(VeskSuiteApp::umbervale, now, maxAgeSeconds);
}
std::optional<VarrindelLiveStatus> VeskSuiteTelemetryBus::readVarrindelStatus(double now, double maxAgeSeconds) const {
    return read<VarrindelLiveStatus>(VeskSuiteApp::varrindel, now, maxAgeSeconds);
}
std::optional<WrenlockLiveStatus> VeskSuiteTelemetryBus::readWrenlockStatus(double now, double maxAgeSeconds) const {
    return read<WrenlockLiveStatus>(VeskSuiteApp::wrenlock, now, maxAgeSeconds);
}
std::optional<KestroveLiveStatus> VeskSuiteTelemetryBus::readKestroveStatus(double now, double maxAgeSeconds) const {
    return read<KestroveLiveStatus>(VeskSuiteApp::kestrove, now, maxAgeSeconds);
}
std::optional<LorrimandLiveStatus> VeskSuiteTelemetryBus::readLorrimandStatus(double now, double maxAgeSeconds) const {
    return read<LorrimandLiveStatus>(VeskSuiteApp::lorrimand, now, maxAgeSeconds);
}
std::optional<MorvaneLiveStatus> VeskSuiteTelemetryBus::readMorvaneStatus(double now, double maxAgeSeconds) const {
    return read<MorvaneLiveStatus>(VeskSuiteApp::morvane, now, maxAgeSeconds);
}
std::optional<NettlowLiveStatus> VeskSuiteTelemetryBus::readNettlowStatus(double now, double maxAgeSeconds) const {
    return read<NettlowLiveStatus>(VeskSuiteApp::nettlow, now, maxAgeSeconds);
}

// For an application without a status file this does nothing. A file that is already gone is not
// an error, and peers are not notified of the removal.
void VeskSuiteTelemetryBus::clearStatus(VeskSuiteApp app) const {
    if (const auto file = statusFile(app)) {
        std::error_code ignored;
        std::filesystem::remove(*file, ignored);
    }
}

// Unlike statusFile, this gives a path for any application, so tiles are not limited to the status
// publishers.
std::filesystem::path VeskSuiteTelemetryBus::liveTileFile(VeskSuiteApp app) const {
    return baseDirectory_ / "LiveTiles" / (vesk::suite::stem(app) + ".json");
}

// Encoding comes first, so a tile that fails there returns before the notification. A failed write
// does not stop it: peers may be told to read while the old tile is still in place.
void VeskSuiteTelemetryBus::publishLiveTile(const VeskLiveActivityTile& tile, bool notifyPeers) const {
    std::string bytes;
    try {
        bytes = platform::json::write(platform::JSON(tile));
    } catch (const std::exception&) {
        return;
    }
    writeRecord(liveTileFile(tile.app), bytes);
    if (notifyPeers) VeskSuiteNotifications::post(kTelemetryUpdatedNotification);
}

void VeskSuiteTelemetryBus::clearLiveTile(VeskSuiteApp app) const {
    std::error_code ignored;
    std::filesystem::remove(liveTileFile(app), ignored);
}

// Works in two passes, first collecting and sorting the paths, then decoding and ranking the
// tiles. A missing folder sets error at once and gives an empty list.
std::vector<VeskLiveActivityTile> VeskSuiteTelemetryBus::readLiveTiles(double now, double maxAgeSeconds) const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code forms keep a listing failure from throwing. If one occurs midway, the loop
    // stops and the paths gathered so far are still used.
    for (std::filesystem::directory_iterator it(baseDirectory_ / "LiveTiles", error), end; !error && it != end;
         it.increment(error)) {
        const auto name = it->path().filename().string();
        if (name.starts_with('.')) continue;
        if (platform::text::toLower(it->path().extension().string()) != ".json") continue;
        files.push_back(it->path());
    }
    // Listing order is the directory's; name order keeps ties stable from one read to the next.
    std::sort(files.begin(), files.end());
    std::vector<VeskLiveActivityTile> tiles;
    for (const auto& file : files) {
        auto tile = readRecordFile<VeskLiveActivityTile>(file);
        // An unreadable, undecodable or stale tile is left out without affecting the others.
        if (tile && tile->isFresh(now, maxAgeSeconds)) tiles.push_back(std::move(*tile));
    }
    // The sort must be stable to keep the name order made above for full ties. Tiles with priority
    // 5 at time 100, 5 at 200 and 9 at 50 come out as 9, then 5 at 200, then 5 at 100.
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) {
        if (a.priority != b.priority) return a.priority > b.priority;
        return a.timestamp > b.timestamp;
    });
    return tiles;
}

// The object string is ignored because the notification only says that something changed. The zero
// timer runs the handler from the event loop after the slot has returned, so the observing thread
// needs a running event loop.
std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteTelemetryBus::observeTelemetryUpdates(std::function<void()> handler) const {
    return VeskSuiteNotifications::observe(kTelemetryUpdatedNotification,
                                           [handler](const std::string&) { QTimer::singleShot(0, handler); });
}

// The absence of a target is sent as the word "none", which the observer below turns back into an
// empty optional.
void VeskSuiteTelemetryBus::postMorvaneDockHoverTarget(const std::optional<std::string>& target) const {
    VeskSuiteNotifications::post(kMorvaneDockHoverNotification, target.value_or("none"));
}

std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteTelemetryBus::observeMorvaneDockHover(std::function<void(std::optional<std::string>)> handler) const {
    return VeskSuiteNotifications::observe(kMorvaneDockHoverNotification, [handler](const std::string& object) {
        std::optional<std::string> target;
        // Any other string, "none" included, leaves target empty, so the handler receives only the
        // two known names or nothing.
        if (object == "mini" || object == "studio") target = object;
        QTimer::singleShot(0, [handler, target] { handler(target); });
    });
}

// Tests each target by the same rule and returns the first that matches.
std::optional<std::string> VeskSuiteTelemetryBus::detectDockDropTarget(const QRectF& dragged,
                                                                       const std::optional<QRectF>& mini,
                                                                       const std::optional<QRectF>& studio) {
    auto matches = [&](const std::optional<QRectF>& target) {
        if (!target) return false;
        // Frames one unit or less in either direction never match; this also keeps the area
        // division below from dividing by zero.
        if (dragged.width() <= 1 || dragged.height() <= 1 || target->width() <= 1 || target->height() <= 1)
            return false;
        if (target->contains(dragged.center())) return true;
        const QRectF overlap = dragged.intersected(*target);
        if (overlap.isEmpty()) return false;
        // The share is taken of the dragged frame, not of the target, so a large target is no
        // harder to hit. For a 100 by 100 frame, an overlap of 100 by 30 gives 0.30 and matches,
        // while 100 by 20 gives 0.20 and does not.
        return overlap.width() * overlap.height() / (dragged.width() * dragged.height()) >= 0.22;
    };
    // The order matters: when both targets match, "mini" wins.
    if (matches(mini)) return "mini";
    if (matches(studio)) return "studio";
    return std::nullopt;
}

// Fills in the kernel's figures first, so they stand wherever no fresh status record replaces
// them.
VeskVirtualMemorySummary VeskSuiteTelemetryBus::readVirtualMemorySummary(double now,
                                                                         const VeskMemorySources& sources) const {
    const auto kernel = vesk::suite::readKernelMemoryAndSwap(sources);
    VeskVirtualMemorySummary summary;
    summary.physicalTotalBytes = kernel.physicalTotalBytes;
    summary.physicalUsedBytes = kernel.physicalUsedBytes;
    summary.compressedBytes = kernel.compressedBytes;
    summary.swapTotalBytes = kernel.swapTotalBytes;
    summary.swapUsedBytes = kernel.swapUsedBytes;
    summary.swapEncrypted = kernel.swapEncrypted;
    summary.pressureLevel = kernel.pressureLevel;
    if (const auto status = readUmbervaleStatus(now, kUmbervaleSummaryMaxAgeSeconds)) {
        // Zero or less in the record counts as not reported. With 0 in the record and 8000000000
        // from the kernel, the kernel's value stays.
        auto positiveOr = [](std::int64_t own, std::int64_t fallback) { return own > 0 ? own : fallback; };
        summary.physicalTotalBytes = positiveOr(status->physicalTotalBytes, kernel.physicalTotalBytes);
        summary.physicalUsedBytes = positiveOr(status->physicalUsedBytes, kernel.physicalUsedBytes);
        summary.compressedBytes = positiveOr(status->compressedBytes, kernel.compressedBytes);
        // Swap takes the larger of the two readings, so neither source can lower what the other
        // reports.
        summary.swapTotalBytes = std::max(status->swapTotalBytes, kernel.swapTotalBytes);
        summary.swapUsedBytes = std::max(status->swapUsedBytes, kernel.swapUsedBytes);
        summary.swapFileCount = status->swapFileCount;
        // Encryption and pressure are taken from the record outright, even when the kernel reading
        // differs.
        summary.swapEncrypted = status->swapEncrypted;
        summary.pressureLevel = status->pressureLevel;
        summary.isUmbervaleRunning = true;
        summary.activeDiskPoolCount = status->activeDiskPoolCount;
        summary.diskPoolVirtualBytes = status->diskPoolVirtualBytes;
        summary.diskPoolActualDiskBytes = status->diskPoolActualDiskBytes;
        summary.diskPoolNames = status->diskPoolNames;
        summary.mountedSparseDiskCount = status->mountedSparseDiskCount;
        summary.sparseDiskVirtualBytes = status->sparseDiskVirtualBytes;
        summary.sparseDiskActualBytes = status->sparseDiskActualBytes;
        summary.sparseDiskNames = status->sparseDiskNames;
        summary.mountedRAMDiskCount = status->mountedRAMDiskCount;
        summary.ramDiskTotalBytes = status->ramDiskTotalBytes;
        summary.ramDiskNames = status->ramDiskNames;
        summary.frozenAppCount = status->frozenAppCount;
        summary.frozenPIDs = status->frozenPIDs;
        summary.reclaimedFromFrozenBytes = status->reclaimedFromFrozenBytes;
        return summary;
    }
    // Reached only without a fresh record. The mounted disks are then looked up directly, while
    // pool, RAM disk and frozen application fields keep their defaults.
    const auto disks = vesk::suite::detectMountedUmbervaleSparseDisks(sources);
    summary.mountedSparseDiskCount = disks.count;
    summary.sparseDiskVirtualBytes = disks.totalBytes;
    summary.sparseDiskActualBytes = disks.usedBytes;
    summary.sparseDiskNames = disks.names;
    return summary;
}
