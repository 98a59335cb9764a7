// The three video exports: MP4 and GIF to a file the user chooses, and the
// quick GIF into the history folder straight onto the clipboard. The export
// runs as a VideoExportJob on its own thread; its progress reaches the GUI
// thread through a latest-wins slot. One export at a time.

#include <QCoreApplication>
#include <QPointer>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraViewModel/Capture/DownloadNames.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "GlimraViewModel/Video/VideoExportPlan.hpp"
#include "GlimraViewModel/Video/VideoStudioState.hpp"
#include "Platform/Async/OneShot.hpp"
#include "Platform/Async/ReceiverGuard.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Foundation/VeskByteFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Shown in the first banner, before the job has reported anything; exportProgress itself starts at
// 0.
constexpr double kStartBannerProgress = 0.05;
// Read and write for the owner, nothing for others.
constexpr unsigned kHistoryFileMode = 0600;

QString qs(const std::string& text) { return QString::fromStdString(text); }

std::string describe(const std::exception& error, VeskLanguage language) {
    // A GlimraError can describe itself in the user's language; other exceptions have just their
    // what() text.
    if (const auto* engine = dynamic_cast<const GlimraError*>(&error)) return engine->description(language);
    return error.what();
}

// How a job ended, handed from its thread to the GUI thread.
struct ExportOutcome {
    // Set on success alone; runVideoExport takes an empty file as a failure or a cancel and tells
    // the two apart by error.
    std::optional<std::filesystem::path> file;
    std::exception_ptr error;
    bool cancelled = false;
    std::optional<GIFExportCoverage> coverage; // a GIF's
};

// The job's callbacks run on its own thread. Queuing the result to the application object moves it
// to the GUI thread, so the waiting command, which then drops the job, does not go on inside the
// job's own callback.
void resolveOnGUIThread(platform::OneShot<ExportOutcome> outcome, ExportOutcome value) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [outcome, value]() mutable { outcome.resolve(std::move(value)); },
        Qt::QueuedConnection);
}

} // namespace

QCoro::Task<> GlimraStudioViewModel::exportCinematicMP4() {
    // The view model may be destroyed while the dialog is open. This pointer lets the check after
    // the co_await notice that before a member is touched.
    const QPointer<QObject> self(this);
    if (!videoURL_) {
        showToast(
            qs(vesk::veskText("Load or record a video first", "Önce bir video kaydedin veya yükleyin", language_)),
            true);
        co_return;
    }
    // Refused before the dialog, so nobody picks a name for an export that cannot start.
    if (refuseSecondExport()) co_return;
    const std::int64_t unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(ports_.clock.wallNow().time_since_epoch()).count();
    std::vector<std::string> extensions{"mp4"};
    const auto chosen = co_await ports_.fileChooser.chooseSaveFile(
        glimra::video::proposedMP4Name(videoEditConfig_.codec, unixSeconds), std::move(extensions));
    platform::ensureAlive(self);
    // A dismissed dialog gives no path or an empty one; the command then ends without a message.
    if (!chosen || chosen->empty()) co_return;
    co_await runVideoExport(VideoExportKind::mp4, *chosen);
}

// Same steps as the MP4 export, but the proposed name carries no codec.
QCoro::Task<> GlimraStudioViewModel::exportAnimatedGIF() {
    const QPointer<QObject> self(this);
    if (!videoURL_) {
        showToast(
            qs(vesk::veskText("Load or record a video first", "Önce bir video kaydedin veya yükleyin", language_)),
            true);
        co_return;
    }
    if (refuseSecondExport()) co_return;
    const std::int64_t unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(ports_.clock.wallNow().time_since_epoch()).count();
    std::vector<std::string> extensions{"gif"};
    const auto chosen =
        co_await ports_.fileChooser.chooseSaveFile(glimra::video::proposedGIFName(unixSeconds), std::move(extensions));
    platform::ensureAlive(self);
    if (!chosen || chosen->empty()) co_return;
    co_await runVideoExport(VideoExportKind::gif, *chosen);
}

QCoro::Task<> GlimraStudioViewModel::quickExportGIFToClipboard() {
    if (!videoURL_) {
        showToast(
            qs(vesk::veskText("Load or record a video first", "Önce bir video kaydedin veya yükleyin", language_)),
            true);
        co_return;
    }
    // Nothing is awaited before this call, so the check for a running export is left to
    // runVideoExport, which also fills in the empty output path.
    co_await runVideoExport(VideoExportKind::quickGIF, {});
}

// Runs one export from the first banner to the last: it reserves a name for a quick GIF, starts
// the job, sleeps until a callback resolves the outcome, then reports. Once
// setIsExportingVideo(true) has run, each co_return must first set it back to false, or
// refuseSecondExport would turn down the exports that follow.
QCoro::Task<> GlimraStudioViewModel::runVideoExport(VideoExportKind kind, std::filesystem::path output) {
    const QPointer<QObject> self(this);
    // Checked again: another export may have begun while the dialog was open.
    if (refuseSecondExport()) co_return;
    // Read before the wait, so the final text names the codec the export began with even if the
    // setting changes meanwhile.
    const std::string label = glimra::video::codecLabel(videoEditConfig_.codec);
    const std::string key = kind == VideoExportKind::mp4   ? "export-mp4"
                            : kind == VideoExportKind::gif ? "export-gif"
                                                           : "quick-gif";
    std::string startText;
    switch (kind) {
    case VideoExportKind::mp4:
        startText = vesk::veskText("Rendering " + label + " with Auto-Zoom & Beautify…",
                                   "Oto-Yakınlaştırma & Beautify ile " + label + " işleniyor…", language_);
        break;
    case VideoExportKind::gif: {
        const std::string fps = std::to_string(gifFPS_);
        startText = vesk::veskText("Encoding Animated GIF (" + fps + " fps)…",
                                   "Animasyonlu GIF kodlanıyor (" + fps + " fps)…", language_);
        break;
    }
    case VideoExportKind::quickGIF:
        startText = vesk::veskText("Creating quick Auto-Zoom GIF for Ctrl+V…",
                                   "Ctrl+V için hızlı Oto-Yakınlaştırmalı GIF hazırlanıyor…", language_);
        break;
    }
    // Reports a failure in both banner and toast, but leaves the exporting flag alone; the caller
    // clears it.
    const auto failed = [&](const std::string& description) {
        setActionBanner(ActionFeedbackBanner(key, false, false, description, std::nullopt, std::nullopt, {},
                                             ports_.clock.wallNow()));
        showToast(qs(description), true);
    };

    setIsExportingVideo(true);
    setExportProgress(0);
    // A steady clock, so a change of the system time cannot distort the measured duration.
    const auto started = ports_.clock.steadyNow();
    setActionBanner(ActionFeedbackBanner(key, true, true, startText, std::nullopt, kStartBannerProgress, {},
                                         ports_.clock.wallNow()));

    if (kind == VideoExportKind::quickGIF) {
        // Taken exclusively: a quick GIF of the same second gets "-2".
        const std::int64_t unixSeconds =
            std::chrono::duration_cast<std::chrono::seconds>(ports_.clock.wallNow().time_since_epoch()).count();
        platform::XdgPaths::ensurePrivateDirectory(services_.historyStore.baseDirectory());
        // Creating the file reserves its name, which leaves an empty placeholder on disk until the
        // job replaces it. From here on a failure has to remove it.
        const auto created = glimra::capture::createExclusiveFile(
            services_.historyStore.baseDirectory(), glimra::video::quickGIFStem(unixSeconds), "gif", kHistoryFileMode);
        if (!created) {
            failed(GlimraError::gifExportFailed("No free file name in the history folder.").description(language_));
            setIsExportingVideo(false);
            co_return;
        }
        output = *created;
        // Remembered outside the coroutine so that cancelVideoExportForQuit can find the
        // placeholder.
        videoStudio_->quickGIFOutput = output;
    }

    const AutoZoomEdit edit{zoomKeyframes_, beautifyStyle_, recordedClicks_, recordedKeystrokes_};
    // An earlier export's slot is closed before it is replaced, since its callback writes the same
    // progress value.
    if (videoStudio_->progressSlot) videoStudio_->progressSlot->close();
    videoStudio_->progressSlot =
        std::make_shared<LatestValueSlot<double>>([this](double fraction) { setExportProgress(fraction); });
    platform::OneShot<ExportOutcome> outcome;
    VideoExportCallbacks callbacks;
    // Captures the slot and not the view model: the job's thread keeps the slot alive by itself
    // and touches no GUI object.
    callbacks.onProgress = [slot = videoStudio_->progressSlot](const CompositorProgress& progress) {
        slot->store(progress.fractionCompleted);
    };
    // Told just before the end, on the same thread.
    auto told = std::make_shared<std::optional<GIFExportCoverage>>();
    callbacks.onGIFCoverage = [told](const GIFExportCoverage& coverage) { *told = coverage; };
    // The coverage arrives in a callback of its own, so the shared box carries it over to this
    // one. If none was told, the box is still empty and the outcome has no coverage.
    callbacks.onFinished = [outcome, told](const std::filesystem::path& file) {
        resolveOnGUIThread(outcome, {file, nullptr, false, *told});
    };
    // Neither file nor error is set, which makes runVideoExport clean up without showing a
    // message.
    callbacks.onCancelled = [outcome] { resolveOnGUIThread(outcome, {std::nullopt, nullptr, true, std::nullopt}); };
    callbacks.onFailed = [outcome](std::exception_ptr error) {
        resolveOnGUIThread(outcome, {std::nullopt, error, false, std::nullopt});
    };
    const AutoZoomVideoCompositor& compositor = services_.compositor;
    // The job is kept in the studio state so that quitting can cancel it and wait for it.
    if (kind == VideoExportKind::mp4)
        videoStudio_->exportJob =
            VideoExportJob::startMP4(compositor, *videoURL_, output, edit,
                                     glimra::video::mp4ExportOptions(videoEditConfig_), std::move(callbacks));
    else
        videoStudio_->exportJob = VideoExportJob::startGIF(
            compositor, *videoURL_, output, edit,
            glimra::video::gifExportOptions(videoEditConfig_, gifFPS_, gifMaxWidth_, kind == VideoExportKind::quickGIF),
            std::move(callbacks));

    // Whichever of the three end callbacks comes resolves this. The locals survive in the
    // coroutine, but the view model may not, hence the check that follows.
    const ExportOutcome result = co_await outcome;
    platform::ensureAlive(self);
    videoStudio_->exportJob.reset();
    videoStudio_->progressSlot->close();
    // The name is no longer a placeholder to clear on quit; a failed quick GIF is removed just
    // below through output.
    videoStudio_->quickGIFOutput.reset();

    if (!result.file) {
        std::error_code ignored;
        // Removes the reserved file of a quick GIF. A path the user chose is left alone here.
        if (kind == VideoExportKind::quickGIF) std::filesystem::remove(output, ignored);
        if (result.error) {
            // An exception_ptr can be read only by throwing it again; the last handler covers
            // types outside std::exception.
            try {
                std::rethrow_exception(result.error);
            } catch (const std::exception& error) {
                failed(describe(error, language_));
            } catch (...) {
                failed(GlimraError::exportFailed("Unknown failure.").description(language_));
            }
        }
        // A cancel comes only from quitting: nothing to report.
        setIsExportingVideo(false);
        co_return;
    }

    const std::filesystem::path file = *result.file;
    setExportProgress(1);
    setLastExportedURL(file);
    setLastVideoExportURL(file);
    std::optional<std::string> copyError;
    // Copying is the whole point of a quick GIF, so it ignores the preference that governs the
    // other two kinds.
    if (kind == VideoExportKind::quickGIF || preferences_.autoCopyRecordings) {
        try {
            services_.clipboardService.copyMediaFile(file, services_.pasteboard);
        } catch (const std::exception& error) {
            copyError = describe(error, language_);
        }
    }
    // The error_code form does not throw: a size that cannot be read is shown as zero instead of
    // failing a finished export.
    std::error_code sizeError;
    const auto bytes = std::filesystem::file_size(file, sizeError);
    const std::string size = VeskByteFormatter::format(sizeError ? 0 : std::int64_t(bytes));
    // Covers everything since the start banner, including the clipboard copy.
    const double seconds = std::chrono::duration<double>(ports_.clock.steadyNow() - started).count();
    const std::optional<GIFExportCoverage> coverage = result.coverage;

    std::string doneText;
    switch (kind) {
    case VideoExportKind::mp4: doneText = glimra::video::mp4DoneText(label, size, seconds, language_); break;
    case VideoExportKind::gif: doneText = glimra::video::gifDoneText(size, seconds, coverage, language_); break;
    case VideoExportKind::quickGIF:
        // Ready for Ctrl+V only once it is on the clipboard.
        if (copyError) {
            // The GIF stays in the history folder; what failed is the copy, and that is what gets
            // reported.
            failed(*copyError);
            setIsExportingVideo(false);
            co_return;
        }
        doneText = glimra::video::quickGIFDoneText(size, seconds, coverage, language_);
        // Stored as a function of the language, so the summary can be worded again after a
        // language change. The values are copied in because this coroutine will be gone by then.
        setLastClipboardSummary([size, seconds, coverage](VeskLanguage language) {
            return glimra::video::quickGIFDoneText(size, seconds, coverage, language);
        });
        break;
    }
    setActionBanner(
        ActionFeedbackBanner(key, false, true, doneText, std::nullopt, std::nullopt, {}, ports_.clock.wallNow()));
    showToast(qs(doneText), false);
    setIsExportingVideo(false);
}

// True means the caller must stop; the user has already been told why.
bool GlimraStudioViewModel::refuseSecondExport() {
    if (!isExportingVideo_) return false;
    showToast(qs(vesk::veskText("An export is already running", "Bir dışa aktarma zaten sürüyor", language_)), true);
    return true;
}

// Blocks the calling thread until the job has ended. The outcome is queued to an event loop that
// may not run again, so the cleanup cannot be left to runVideoExport.
void GlimraStudioViewModel::cancelVideoExportForQuit() {
    if (!videoStudio_->exportJob) return;
    // Waits until the job has removed its part file.
    videoStudio_->exportJob->cancel();
    // Must come before the placeholder is looked at, as the job could otherwise still be writing.
    videoStudio_->exportJob->wait();
    // The quick GIF's empty placeholder goes too; the command may never resume.
    if (const auto placeholder = std::exchange(videoStudio_->quickGIFOutput, std::nullopt)) {
        std::error_code ignored;
        // A GIF that was completed before the cancel took effect is not empty and stays. When the
        // size cannot be read, file_size returns its largest value, not 0, so nothing is removed.
        if (std::filesystem::file_size(*placeholder, ignored) == 0) std::filesystem::remove(*placeholder, ignored);
    }
}
