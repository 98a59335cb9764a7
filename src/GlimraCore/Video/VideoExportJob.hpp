#pragma once
// Runs one export on a named worker thread ("mp4export" or "gifexport") and
// reports through callbacks on that thread: progress while it runs, then
// exactly one of finished, cancelled or failed. The owner may cancel from any
// thread; destroying the job cancels it and waits for the thread.

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"

struct VideoExportCallbacks {
    std::function<void(const CompositorProgress&)> onProgress;
    std::function<void(const std::filesystem::path&)> onFinished;
    std::function<void()> onCancelled;
    // GlimraError, or the file system's error.
    std::function<void(std::exception_ptr)> onFailed;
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

    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};
