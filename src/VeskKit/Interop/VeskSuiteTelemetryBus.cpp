#include "VeskKit/Interop/VeskSuiteTelemetryBus.hpp"

#include <algorithm>

#include <QTimer>

#include "Platform/AtomicFile.hpp"
#include "Platform/XdgPaths.hpp"

namespace {

constexpr std::uintmax_t kMaxRecordBytes = 4 << 20;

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

} // namespace

VeskSuiteTelemetryBus::VeskSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory)
    : baseDirectory_(baseDirectory ? *baseDirectory
                                   : platform::XdgPaths::applicationSupport() / "Tavrel" / "SuiteTelemetry") {}

VeskSuiteTelemetryBus& VeskSuiteTelemetryBus::shared() {
    static VeskSuiteTelemetryBus bus(std::nullopt);
    return bus;
}

std::optional<std::filesystem::path> VeskSuiteTelemetryBus::statusFile(VeskSuiteApp app) const {
    if (!isPublisher(app)) return std::nullopt;
    return baseDirectory_ / (vesk::suite::stem(app) + "-live.json");
}

bool VeskSuiteTelemetryBus::writeRecord(const std::filesystem::path& file, const std::string& bytes) const {
    if (!platform::XdgPaths::ensurePrivateDirectory(file.parent_path())) return false;
    try {
        platform::AtomicFile::write(file, bytes, {0600, false});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void VeskSuiteTelemetryBus::publishUmbervaleStatus(const UmbervaleLiveStatus& status, bool notifyPeers) const {
    try {
        writeRecord(*statusFile(VeskSuiteApp::umbervale), platform::json::write(platform::JSON(status)));
    } catch (const std::exception&) {
        // A non-finite number: nothing is written.
    }
    if (notifyPeers) VeskSuiteNotifications::post(kTelemetryUpdatedNotification);
}

std::optional<UmbervaleLiveStatus> VeskSuiteTelemetryBus::readUmbervaleStatus(double now, double maxAgeSeconds) const {
    const auto read = platform::AtomicFile::readAtMost(*statusFile(VeskSuiteApp::umbervale), kMaxRecordBytes);
    if (read.status != platform::AtomicFile::BoundedRead::Status::read) return std::nullopt;
    try {
        auto status = platform::json::parse(read.bytes).get<UmbervaleLiveStatus>();
        if (!status.isFresh(now, maxAgeSeconds)) return std::nullopt;
        return status;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void VeskSuiteTelemetryBus::clearStatus(VeskSuiteApp app) const {
    if (const auto file = statusFile(app)) {
        std::error_code ignored;
        std::filesystem::remove(*file, ignored);
    }
}

std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteTelemetryBus::observeTelemetryUpdates(std::function<void()> handler) const {
    return VeskSuiteNotifications::observe(kTelemetryUpdatedNotification,
                                           [handler](const std::string&) { QTimer::singleShot(0, handler); });
}

void VeskSuiteTelemetryBus::postMorvaneDockHoverTarget(const std::optional<std::string>& target) const {
    VeskSuiteNotifications::post(kMorvaneDockHoverNotification, target.value_or("none"));
}

std::unique_ptr<VeskSuiteNotificationObserver>
VeskSuiteTelemetryBus::observeMorvaneDockHover(std::function<void(std::optional<std::string>)> handler) const {
    return VeskSuiteNotifications::observe(kMorvaneDockHoverNotification, [handler](const std::string& object) {
        std::optional<std::string> target;
        if (object == "mini" || object == "studio") target = object;
        QTimer::singleShot(0, [handler, target] { handler(target); });
    });
}

std::optional<std::string> VeskSuiteTelemetryBus::detectDockDropTarget(const QRectF& dragged,
                                                                       const std::optional<QRectF>& mini,
                                                                       const std::optional<QRectF>& studio) {
    auto matches = [&](const std::optional<QRectF>& target) {
        if (!target) return false;
        if (dragged.width() <= 1 || dragged.height() <= 1 || target->width() <= 1 || target->height() <= 1)
            return false;
        if (target->contains(dragged.center())) return true;
        const QRectF overlap = dragged.intersected(*target);
        if (overlap.isEmpty()) return false;
        return overlap.width() * overlap.height() / (dragged.width() * dragged.height()) >= 0.22;
    };
    if (matches(mini)) return "mini";
    if (matches(studio)) return "studio";
    return std::nullopt;
}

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
        auto positiveOr = [](std::int64_t own, std::int64_t fallback) { return own > 0 ? own : fallback; };
        summary.physicalTotalBytes = positiveOr(status->physicalTotalBytes, kernel.physicalTotalBytes);
        summary.physicalUsedBytes = positiveOr(status->physicalUsedBytes, kernel.physicalUsedBytes);
        summary.compressedBytes = positiveOr(status->compressedBytes, kernel.compressedBytes);
        summary.swapTotalBytes = std::max(status->swapTotalBytes, kernel.swapTotalBytes);
        summary.swapUsedBytes = std::max(status->swapUsedBytes, kernel.swapUsedBytes);
        summary.swapFileCount = status->swapFileCount;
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
    const auto disks = vesk::suite::detectMountedUmbervaleSparseDisks(sources);
    summary.mountedSparseDiskCount = disks.count;
    summary.sparseDiskVirtualBytes = disks.totalBytes;
    summary.sparseDiskActualBytes = disks.usedBytes;
    summary.sparseDiskNames = disks.names;
    return summary;
}
