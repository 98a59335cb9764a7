#pragma once
// What the video commands keep between calls besides the published
// properties: the load generation that outdates renders and play starts of
// an earlier video, the preview debounce, the stage size, and the running
// export. GUI thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include <QSize>

#include "GlimraCore/Video/VideoExportJob.hpp"
#include "GlimraViewModel/Recording/LatestValueSlot.hpp"
#include "Platform/Async/Scheduler.hpp"

struct VideoStudioState {
    ~VideoStudioState() {
        previewTimer.cancel();
        keptMediaTimer.cancel();
        if (progressSlot) progressSlot->close();
        // Destroying the job cancels it and waits; its part file goes too.
        exportJob.reset();
    }

    // Raised by every load: work of an earlier load is dropped.
    std::uint64_t loadGeneration = 0;
    // Raised by every play and pause: a play start that is no longer the
    // newest ends without touching the player.
    std::uint64_t playTicket = 0;
    // The newest preview render started; older results are dropped.
    std::uint64_t previewSerial = 0;
    platform::TimerHandle previewTimer;
    // Runs once the stills have been quiet a while: the compositor lets go
    // of what it kept for the next one.
    platform::TimerHandle keptMediaTimer;
    QSize stageSize;
    // Longer side of the composition the player holds; 0 when none.
    int composedDimension = 0;

    std::unique_ptr<VideoExportJob> exportJob;
    std::shared_ptr<LatestValueSlot<double>> progressSlot;
    // The quick GIF's name, taken empty before the export fills it.
    std::optional<std::filesystem::path> quickGIFOutput;
};
