#pragma once
// Live status shared between the applications of the suite: one JSON record
// per publishing sibling in $XDG_DATA_HOME/Tavrel/SuiteTelemetry, written
// whole (0600, atomically, in 0700 folders) and read back only while recent
// and while its sender lives, plus the update and dock-hover notifications.
// Nothing here throws or reports an error.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QRectF>

#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"
#include "VeskKit/Interop/VeskSuiteApp.hpp"
#include "VeskKit/Interop/VeskSuiteNotifications.hpp"
#include "VeskKit/Interop/VeskVirtualMemorySummary.hpp"

class VeskSuiteTelemetryBus {
public:
    static constexpr const char* kTelemetryUpdatedNotification = "com.tavrel.suite.telemetryUpdated";
    static constexpr const char* kMorvaneDockHoverNotification = "com.tavrel.suite.morvaneDockHover";

    explicit VeskSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory);
    static VeskSuiteTelemetryBus& shared();

    const std::filesystem::path& baseDirectory() const { return baseDirectory_; }
    // "<stem>-live.json" for the seven publishing siblings; nothing otherwise.
    std::optional<std::filesystem::path> statusFile(VeskSuiteApp app) const;

    void publishUmbervaleStatus(const UmbervaleLiveStatus& status, bool notifyPeers) const;
    std::optional<UmbervaleLiveStatus> readUmbervaleStatus(double now, double maxAgeSeconds) const;
    void clearStatus(VeskSuiteApp app) const;

    // Handlers run on the thread that made the observer (the GUI thread).
    std::unique_ptr<VeskSuiteNotificationObserver> observeTelemetryUpdates(std::function<void()> handler) const;
    void postMorvaneDockHoverTarget(const std::optional<std::string>& target) const;
    std::unique_ptr<VeskSuiteNotificationObserver>
    observeMorvaneDockHover(std::function<void(std::optional<std::string>)> handler) const;

    // "mini", "studio" or nothing: the centre of the dragged frame inside a
    // target, or an overlap of at least 22 % of the dragged frame's area.
    static std::optional<std::string> detectDockDropTarget(const QRectF& dragged, const std::optional<QRectF>& mini,
                                                           const std::optional<QRectF>& studio);

    static constexpr double kUmbervaleSummaryMaxAgeSeconds = 18;
    // The kernel's figures merged with a fresh memory-manager status, or the
    // sparse disks found on disk without one.
    VeskVirtualMemorySummary readVirtualMemorySummary(double now, const VeskMemorySources& sources = {}) const;

    // Writes one record's bytes; false when nothing was written.
    bool writeRecord(const std::filesystem::path& file, const std::string& bytes) const;

private:
    std::filesystem::path baseDirectory_;
};
