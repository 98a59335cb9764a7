/*
 * Runs an MP4 or GIF export of the compositor on a worker thread and relays its progress and
 * outcome to callbacks. Both public start functions go through one template, which packs the
 * paths, edit and options into a closure that run() moves onto the thread. Job and worker share
 * just the flags object: one flag asks the export to stop, the other silences the remaining
 * callbacks.
 */
#include "GlimraCore/Video/VideoExportJob.hpp"

#include <pthread.h>

template <typename Options, typename Export>
std::unique_ptr<VideoExportJob> VideoExportJob::start(const char* name, const AutoZoomVideoCompositor& compositor,
                                                      std::filesystem::path source, std::filesystem::path output,
                                                      AutoZoomEdit edit, Options options, Export exportFn,
                                                      VideoExportCallbacks callbacks) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<VideoExportJob> job(new VideoExportJob);
    // The closure owns its paths, edit and options but holds the compositor by reference, so the
    // compositor must outlive the worker.
    job->run(
        name,
        [&compositor, source = std::move(source), output = std::move(output), edit = std::move(edit),
         options = std::move(options), exportFn](const ExportControl& control) {
            return (compositor.*exportFn)(source, output, edit, options, control);
        },
        std::move(callbacks));
    return job;
}

std::unique_ptr<VideoExportJob> VideoExportJob::startMP4(const AutoZoomVideoCompositor& compositor,
                                                         std::filesystem::path source, std::filesystem::path output,
                                                         AutoZoomEdit edit, VideoExportOptions options,
                                                         VideoExportCallbacks callbacks) {
    return start("mp4export", compositor, std::move(source), std::move(output), std::move(edit), std::move(options),
                 &AutoZoomVideoCompositor::exportCinematicMP4, std::move(callbacks));
}

std::unique_ptr<VideoExportJob> VideoExportJob::startGIF(const AutoZoomVideoCompositor& compositor,
                                                         std::filesystem::path source, std::filesystem::path output,
                                                         AutoZoomEdit edit, GIFExportOptions options,
                                                         VideoExportCallbacks callbacks) {
    return start("gifexport", compositor, std::move(source), std::move(output), std::move(edit), std::move(options),
                 &AutoZoomVideoCompositor::exportAnimatedGIF, std::move(callbacks));
}

void VideoExportJob::run(const std::string& name, std::function<std::filesystem::path(const ExportControl&)> work,
                         VideoExportCallbacks callbacks) {
    // Captures the flags, never `this`, because a callback may destroy the job while the worker
    // still runs. The thread starts at once, so a callback can arrive before the caller has
    // received the job.
    thread_ = std::thread([flags = flags_, name, work = std::move(work), callbacks = std::move(callbacks)] {
        // Linux allows 15 characters in a thread name; a longer one would be refused.
        pthread_setname_np(pthread_self(), name.c_str());
        // Asked anew before each callback, since the previous one may have released the job.
        const auto live = [&flags] { return !flags->released.load(); };
        ExportControl control{[&](const CompositorProgress& progress) {
                                  if (live() && callbacks.onProgress) callbacks.onProgress(progress);
                              },
                              &flags->cancelled,
                              [&](const GIFExportCoverage& coverage) {
                                  if (live() && callbacks.onGIFCoverage) callbacks.onGIFCoverage(coverage);
                              }};
        try {
            const std::filesystem::path result = work(control);
            if (live() && callbacks.onFinished) callbacks.onFinished(result);
        } catch (const VideoExportCancelled&) {
            if (live() && callbacks.onCancelled) callbacks.onCancelled();
        } catch (...) {
            if (live() && callbacks.onFailed) callbacks.onFailed(std::current_exception());
        }
    });
}

VideoExportJob::~VideoExportJob() {
    // Cancelling first keeps the wait below short. The thread must then be joined or detached,
    // because destroying a joinable std::thread terminates the program.
    cancel();
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        // Released from one of its own callbacks: the worker ends on its own.
        flags_->released = true;
        thread_.detach();
    } else {
        wait();
    }
}

// Relaxed order is enough because the flag publishes no other data.
void VideoExportJob::cancel() { flags_->cancelled.store(true, std::memory_order_relaxed); }

void VideoExportJob::wait() {
    // A thread cannot join itself, so a call from a callback returns at once. After a join the
    // thread is no longer joinable, and a repeated call does nothing.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
