#pragma once
// Runs one export on a named worker thread ("mp4export" or "gifexport") and
// reports through callbacks on that thread: progress while it runs, then
// exactly one of finished, cancelled or failed. The owner may cancel from any
// thread; destroying the job cancels it and waits for the thread. A job may
// also be destroyed from inside its own callbacks: the export then stops
// without calling any further callback.

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"

struct VideoExportCallbacks {
    std::function<void(const CompositorProgress&)> onProgress;
    std::function<void(const std::filesystem::path&)> onFinished;
    std::function<void()> onCancelled;
    // GlimraError, or the file system's error.
    std::function<void(std::exception_ptr)> onFailed;
    // A GIF export's coverage, just before onFinished.
    std::function<void(const GIFExportCoverage&)> onGIFCoverage = {};
};

class VideoExportJob {
public:
    static std::unique_ptr<VideoExportJob> startMP4(const AutoZoomVideoCompositor& compositor,
                                                    std::filesystem::path source, std::filesystem::path output,
                                                    AutoZoomEdit edit, VideoExportOptions options,
                                                    VideoExportCallbacks callbacks);
    static std::unique_ptr<VideoExportJob> startGIF(const AutoZoomVideoCompositor& compositor,
                                                    std::filesystem::path source, std::filesystem::path output,
                                                    AutoZoomEdit edit, GIFExportOptions options,
                                                    VideoExportCallbacks callbacks);
    ~VideoExportJob();
    VideoExportJob(const VideoExportJob&) = delete;
    VideoExportJob& operator=(const VideoExportJob&) = delete;

    void cancel();
    // Blocks until the callbacks have run.
    void wait();

private:
    VideoExportJob() = default;
    // Runs `exportFn` of `compositor` on a thread called `name`.
    template <typename Options, typename Export>
    static std::unique_ptr<VideoExportJob> start(const char* name, const AutoZoomVideoCompositor& compositor,
                                                 std::filesystem::path source, std::filesystem::path output,
                                                 AutoZoomEdit edit, Options options, Export exportFn,
                                                 VideoExportCallbacks callbacks);
    void run(const std::string& name, std::function<std::filesystem::path(const ExportControl&)> work,
             VideoExportCallbacks callbacks);

    // Shared with the worker, which may outlive a job released from a callback.
    struct Flags {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> released{false};
    };
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    std::thread thread_;
};
