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
#include <vector>

#include <QRectF>

#include "VeskKit/Interop/KestroveLiveStatus.hpp"
#include "VeskKit/Interop/LorrimandLiveStatus.hpp"
#include "VeskKit/Interop/MorvaneLiveStatus.hpp"
#include "VeskKit/Interop/NettlowLiveStatus.hpp"
#include "VeskKit/Interop/UmbervaleLiveStatus.hpp"
#include "VeskKit/Interop/VarrindelLiveStatus.hpp"
#include "VeskKit/Interop/VeskLiveActivityTile.hpp"
#include "VeskKit/Interop/VeskSuiteApp.hpp"
#include "VeskKit/Interop/VeskSuiteNotifications.hpp"
#include "VeskKit/Interop/VeskVirtualMemorySummary.hpp"
#include "VeskKit/Interop/WrenlockLiveStatus.hpp"

class VeskSuiteTelemetryBus {
public:
    static constexpr const char* kTelemetryUpdatedNotification = "com.tavrel.suite.telemetryUpdated";
    static constexpr const char* kMorvaneDockHoverNotification = "com.tavrel.suite.morvaneDockHover";

    explicit VeskSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory);
    static VeskSuiteTelemetryBus& shared();

    const std::filesystem::path& baseDirectory() const { return baseDirectory_; }
    // "<stem>-live.json" for the seven publishing siblings; nothing otherwise.
    std::optional<std::filesystem::path> statusFile(VeskSuiteApp app) const;

    // Publishers write the sibling's file; those taking notifyPeers post the
    // update notification when it is true, even when nothing was written.
    void publishUmbervaleStatus(const UmbervaleLiveStatus& status, bool notifyPeers) const;
    void publishVarrindelStatus(const VarrindelLiveStatus& status) const;
    void publishWrenlockStatus(const WrenlockLiveStatus& status) const;
    void publishKestroveStatus(const KestroveLiveStatus& status, bool notifyPeers) const;
    void publishLorrimandStatus(const LorrimandLiveStatus& status, bool notifyPeers) const;
    void publishMorvaneStatus(const MorvaneLiveStatus& status, bool notifyPeers) const;
    void publishNettlowStatus(const NettlowLiveStatus& status, bool notifyPeers) const;

    // The sibling's record while fresh; nothing for a missing, undecodable or stale file.
    std::optional<UmbervaleLiveStatus> readUmbervaleStatus(double now, double maxAgeSeconds) const;
    std::optional<VarrindelLiveStatus> readVarrindelStatus(double now, double maxAgeSeconds) const;
    std::optional<WrenlockLiveStatus> readWrenlockStatus(double now, double maxAgeSeconds) const;
    std::optional<KestroveLiveStatus> readKestroveStatus(double now, double maxAgeSeconds) const;
    std::optional<LorrimandLiveStatus> readLorrimandStatus(double now, double maxAgeSeconds) const;
    std::optional<MorvaneLiveStatus> readMorvaneStatus(double now, double maxAgeSeconds) const;
    std::optional<NettlowLiveStatus> readNettlowStatus(double now, double maxAgeSeconds) const;
    void clearStatus(VeskSuiteApp app) const;

    // Live tiles: "LiveTiles/<stem>.json", one per application. A tile that
    // cannot be encoded is neither written nor announced.
    std::filesystem::path liveTileFile(VeskSuiteApp app) const;
    void publishLiveTile(const VeskLiveActivityTile& tile, bool notifyPeers) const;
    void clearLiveTile(VeskSuiteApp app) const;
    // The fresh tiles, higher priority first, then newer first; ties keep listing order.
    std::vector<VeskLiveActivityTile> readLiveTiles(double now, double maxAgeSeconds) const;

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
    template <typename Record> void publish(VeskSuiteApp app, const Record& record, bool notifyPeers) const;
    template <typename Record> std::optional<Record> read(VeskSuiteApp app, double now, double maxAgeSeconds) const;

    std::filesystem::path baseDirectory_;
};
