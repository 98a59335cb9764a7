#include "GlimraCore/Video/VideoExportJob.hpp"

#include <pthread.h>

std::unique_ptr<VideoExportJob> VideoExportJob::startMP4(const AutoZoomVideoCompositor& compositor,
                                                         std::filesystem::path source, std::filesystem::path output,
                                                         AutoZoomEdit edit, VideoExportOptions options,
                                                         VideoExportCallbacks callbacks) {
    std::unique_ptr<VideoExportJob> job(new VideoExportJob);
    job->run("mp4export",
             [&compositor, source = std::move(source), output = std::move(output), edit = std::move(edit),
              options](const ExportControl& control) {
                 return compositor.exportCinematicMP4(source, output, edit, options, control);
             },
             std::move(callbacks));
    return job;
}

std::unique_ptr<VideoExportJob> VideoExportJob::startGIF(const AutoZoomVideoCompositor& compositor,
                                                         std::filesystem::path source, std::filesystem::path output,
                                                         AutoZoomEdit edit, GIFExportOptions options,
                                                         VideoExportCallbacks callbacks) {
    std::unique_ptr<VideoExportJob> job(new VideoExportJob);
    job->run("gifexport",
             [&compositor, source = std::move(source), output = std::move(output), edit = std::move(edit),
              options](const ExportControl& control) {
                 return compositor.exportAnimatedGIF(source, output, edit, options, control);
             },
             std::move(callbacks));
    return job;
}

void VideoExportJob::run(const std::string& name, std::function<std::filesystem::path(const ExportControl&)> work,
                         VideoExportCallbacks callbacks) {
    thread_ = std::thread([this, name, work = std::move(work), callbacks = std::move(callbacks)] {
        pthread_setname_np(pthread_self(), name.c_str());
        ExportControl control{callbacks.onProgress, &cancelled_};
        try {
            const std::filesystem::path result = work(control);
            if (callbacks.onFinished) callbacks.onFinished(result);
        } catch (const VideoExportCancelled&) {
            if (callbacks.onCancelled) callbacks.onCancelled();
        } catch (...) {
            if (callbacks.onFailed) callbacks.onFailed(std::current_exception());
        }
    });
}

VideoExportJob::~VideoExportJob() {
    cancel();
    wait();
}

void VideoExportJob::cancel() { cancelled_.store(true, std::memory_order_relaxed); }

void VideoExportJob::wait() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
