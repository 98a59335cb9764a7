// The floating panels' callbacks, set once at construction, and the actions
// that exist only for them: deleting the capture a HUD slide shows and
// dropping a zoom bookmark while recording. Every callback holds the view
// model weakly and does nothing once it is gone.

#include <algorithm>
#include <functional>
#include <mutex>

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Slides the view model remembers; the HUD itself keeps fewer.
constexpr std::size_t kRememberedSlides = 32;

// Refreshes the list of our shown windows whenever one of them is shown or
// hidden: a window is listed before it is mapped, so a recording keeps it
// out of its frames from the first one on.
class OwnWindowWatch final : public QObject {
public:
    // A filter on the application object sees events for the GUI thread's objects, so windows
    // created later are covered without registering each. As a child of `owner` the watch is
    // deleted with it, and Qt then drops the filter.
    OwnWindowWatch(QObject* owner, std::function<void()> changed) : QObject(owner), changed_(std::move(changed)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    // Runs for each event before its receiver gets it, so the test is kept cheap; returning false
    // lets the event go on to the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWindowType()) changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

// Shared by the GUI thread, which replaces `ids`, and the capturing thread, which copies them;
// both must hold `mutex`.
struct GlimraStudioViewModel::OwnWindowSnapshot {
    std::mutex mutex;
    std::vector<std::uint32_t> ids;
};

namespace {

// Gives an empty list in a process without a GUI application. GUI thread only, as it reads QWindow
// objects.
std::vector<std::uint32_t> shownOwnWindows() {
    std::vector<std::uint32_t> ids;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The handle() test comes before winId() because winId() would create a native window for
        // one that has none yet.
        for (const QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->handle()) ids.push_back(static_cast<std::uint32_t>(window->winId()));
    }
    return ids;
}

} // namespace

// Does nothing until wireFloatingHUDCallbacks has made the snapshot. The ids are gathered before
// locking, so the capturing thread waits at most for a move.
void GlimraStudioViewModel::updateOwnWindowSnapshot() {
    if (!ownWindows_) return;
    std::vector<std::uint32_t> ids = shownOwnWindows();
    const std::lock_guard lock(ownWindows_->mutex);
    ownWindows_->ids = std::move(ids);
}

void GlimraStudioViewModel::wireFloatingHUDCallbacks() {
    // The capturing thread reads our windows from a snapshot the GUI thread
    // keeps; it never touches a QWindow itself.
    ownWindows_ = std::make_shared<OwnWindowSnapshot>();
    // Captures the shared snapshot rather than the view model, so the provider stays valid even if
    // it is called after the view model is gone.
    services_.captureService.setOwnWindowsProvider([snapshot = ownWindows_] {
        const std::lock_guard lock(snapshot->mutex);
        return snapshot->ids;
    });
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        new OwnWindowWatch(this, [snapshot = ownWindows_] {
            std::vector<std::uint32_t> ids = shownOwnWindows();
            const std::lock_guard lock(snapshot->mutex);
            snapshot->ids = std::move(ids);
        });

    // One weak pointer is copied into each callback below. Those that start a coroutine hand it to
    // startDetached, since a panel callback can't await.
    const QPointer<GlimraStudioViewModel> self(this);
    QuickHUDPort& hud = ports_.quickHUD;
    hud.onEditInStudio = [self] {
        if (!self) return;
        self->setMode(StudioMode::screenshotEditor);
        if (self->onRequestOpenStudioWindow) self->onRequestOpenStudioWindow();
    };
    hud.onCopyRaw = [self] {
        if (self) self->copyEditedImageFromHUD(false);
    };
    hud.onCopyBeautified = [self] {
        if (self) self->copyEditedImageFromHUD(true);
    };
    hud.onSmartRedactAndCopy = [self] {
        if (self) platform::startDetached(self->runSmartPrivacyAutoRedact(true, true), "redact-and-copy");
    };
    hud.onCopyOCR = [self] {
        if (self) platform::startDetached(self->runOCROnCurrentImage(true, true), "ocr-and-copy");
    };
    hud.onPinToScreen = [self] {
        if (self) self->pinCurrentImageToScreen();
    };
    hud.onSaveAs = [self] {
        if (!self) return;
        if (self->onRequestOpenStudioWindow) self->onRequestOpenStudioWindow();
        platform::startDetached(self->exportCurrentImage(), "save-as");
    };
    hud.onDeleteCapture = [self](QUuid slide) {
        if (self) self->deleteHUDSlideCapture(slide);
    };
    // Makes an older slide the current capture: the ids that "delete last" uses, the editor's
    // image and the shown slide all move to it together.
    hud.onSelectSlide = [self](QUuid slide, QImage image, std::string title,
                               std::optional<std::filesystem::path> downloadedFile) {
        if (!self) return;
        self->hudShownSlide_ = slide;
        self->lastDownloadedFileURL_ = downloadedFile;
        const auto known = std::find_if(self->hudSlides_.begin(), self->hudSlides_.end(),
                                        [&](const HUDSlideCapture& capture) { return capture.slide == slide; });
        // A stored slide's id is its history entry's id. For an unstored or forgotten slide the
        // field is emptied, so it can't go on naming another capture's entry.
        self->lastSavedHistoryEntryID_ =
            known != self->hudSlides_.end() && known->stored ? std::optional<QUuid>(slide) : std::nullopt;
        self->loadCapturedImage(image, QString::fromStdString(title), false);
        // Must follow the load, so the note holds the generation of the image just loaded.
        self->noteEditorShowsSlide(slide);
    };

    RecordingPillPort& pill = ports_.recordingPill;
    pill.onTogglePause = [self] {
        if (self) self->togglePauseRecording();
    };
    pill.onDropZoomBookmark = [self] {
        if (self) self->dropLiveZoomBookmark();
    };
    pill.onStop = [self] {
        if (!self) return;
        // The stored/not stored answer matters only to callers that await it.
        auto stop = [](QCoro::Task<bool> task) -> QCoro::Task<> { co_await std::move(task); };
        platform::startDetached(stop(self->stopRecording()), "stop-recording");
    };

    ScrollingPillPort& scrolling = ports_.scrollingPill;
    scrolling.onCaptureNextFrame = [self] {
        if (self) platform::startDetached(self->captureNextScrollRegionFrame(), "next-scroll-frame");
    };
    scrolling.onFinishAndStitch = [self] {
        if (self) platform::startDetached(self->finishLiveScrollingCapture(), "finish-scrolling");
    };
    scrolling.onCancel = [self] {
        if (!self) return;
        // The region is dropped first, so the scrolling session is over before our windows come
        // back.
        self->activeScrollRegion_.reset();
        platform::startDetached(self->showOwnWindowsAfterScrolling(), "show own windows");
    };

    CaptureBarPort& bar = ports_.captureBar;
    bar.onToolChanged = [self](QuickCaptureTool tool) {
        if (self) self->rememberLastUsedCaptureTool(tool);
    };
    bar.onOutputActionChanged = [self](CaptureOutputAction action) {
        if (self) self->setCaptureOutputAction(action);
    };
    bar.onOptionsChanged = [self](const CaptureBarOptionsSnapshot& snapshot) {
        if (self) self->applyCaptureBarOptions(snapshot);
    };
    bar.onChooseDownloadFolder = [self]() -> std::string {
        if (!self) return {};
        // The chooser is awaited only as far as it answers at once; the bar
        // shows the folder in force now either way.
        platform::startDetached(self->chooseDownloadDirectory(), "choose-download-folder");
        // Tested again because the chooser has already begun to run inside startDetached, and the
        // view model may have gone meanwhile.
        if (!self) return {};
        return self->resolvedDownloadDirectoryURL().filename().string();
    };
}

// Copies the present settings, changes just the fields the bar offers and sets each group in one
// call, so the other settings keep their values.
void GlimraStudioViewModel::applyCaptureBarOptions(const CaptureBarOptionsSnapshot& snapshot) {
    RecordingConfig config = recordingConfig_;
    config.countdownSeconds = snapshot.timerSeconds;
    config.captureSystemAudio = snapshot.systemAudio;
    config.captureMicrophone = snapshot.microphone;
    config.webcamPiP.enabled = snapshot.webcamPiP;
    config.fps = snapshot.fps;
    setRecordingConfig(config);
    GlimraPreferences preferences = preferences_;
    preferences.includeCursorInScreenshots = snapshot.includeCursor;
    preferences.clipboardImageMode = snapshot.clipboardMode;
    setPreferences(preferences);
    savePreferences();
}

// Draws the annotations, then the crop, then for the beautified variant the frame. The two
// variants differ on failure: raw falls back to the untouched source and still copies, beautified
// copies nothing, as a plain image wouldn't be what was asked for.
void GlimraStudioViewModel::copyEditedImageFromHUD(bool beautified) {
    if (sourceImage_.isNull()) return;
    AnnotationAndBeautifyRenderer& renderer = services_.renderer;
    QImage result;
    if (!beautified) {
        try {
            // Annotations are drawn on the whole image before cropping; the other order would draw
            // them on the cropped image instead.
            result = renderer.applyNormalizedCrop(cropRect_, renderer.renderAnnotations(sourceImage_, annotations_));
        } catch (const std::exception&) {
            result = sourceImage_;
        }
        copyCGImageToClipboard(result, ClipboardImageMode::nativeRetinaPNG, true);
        return;
    }
    BeautifyStyle style = beautifyStyle_;
    // Switched on in a local copy, so the user's own setting stays as it is.
    style.enabled = true;
    try {
        result = renderer.applyBeautify(
            renderer.applyNormalizedCrop(cropRect_, renderer.renderAnnotations(sourceImage_, annotations_)), style);
    } catch (const std::exception&) {
        return;
    }
    // The frame is drawn already; confirmed only when the copy went through.
    if (!copyCGImageToClipboard(result, ClipboardImageMode::nativeRetinaPNG, true)) return;
    ports_.quickHUD.updatePreview(
        result,
        vesk::veskText("✓ Beautified copied — Press Ctrl+V", "✓ Beautify kopyalandı — Ctrl+V Yapıştır", language_),
        false, false);
}

// Removes the file and the history entry independently: a file that can't be removed doesn't keep
// the entry from being deleted.
void GlimraStudioViewModel::deleteCapture(std::optional<QUuid> entryID,
                                          std::optional<std::filesystem::path> downloadedFile) {
    // What could not be removed is left in place and said so: no deletion is
    // claimed that did not happen.
    std::string failure;
    if (downloadedFile) {
        std::error_code error;
        // A file that is already gone isn't an error here: remove() returns false and leaves
        // `error` clear.
        std::filesystem::remove(*downloadedFile, error);
        if (error) failure = downloadedFile->filename().string() + ": " + error.message();
    }
    if (entryID) {
        try {
            services_.historyStore.deleteEntry(*entryID);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Reloaded after a failed deletion as well, so the list shows what the store really holds.
        setHistoryEntries(services_.historyStore.loadEntries());
    }
    if (!failure.empty()) {
        services_.appLogger.error("The capture could not be deleted: " + failure, "capture");
        showToast(QString::fromStdString(
                      vesk::veskText("The capture could not be deleted", "Yakalama silinemedi", language_)),
                  true);
        return;
    }
    showToast(QString::fromStdString(vesk::veskText("Capture deleted", "Yakalama silindi", language_)), false);
}

void GlimraStudioViewModel::deleteLastCapturedScreenshot() {
    // Each exchange takes the value and clears the member in one go, so nothing refers to the
    // capture by the time it is deleted.
    const auto file = std::exchange(lastDownloadedFileURL_, std::nullopt);
    const auto entry = std::exchange(lastSavedHistoryEntryID_, std::nullopt);
    setSourceImage(QImage());
    setRenderedPreviewImage(QImage());
    deleteCapture(entry, file);
}

// Clears each reference to the slide before deleting what it names: the remembered record, the
// last-capture fields, the editor and the shown slide. A slide no longer remembered has neither
// entry nor file, so only the editor and HUD state are touched.
void GlimraStudioViewModel::deleteHUDSlideCapture(QUuid slide) {
    std::optional<QUuid> entry;
    OptionalPath file;
    const auto known = std::find_if(hudSlides_.begin(), hudSlides_.end(),
                                    [&](const HUDSlideCapture& capture) { return capture.slide == slide; });
    if (known != hudSlides_.end()) {
        if (known->stored) entry = slide;
        file = known->downloadedFile;
        // `known` is invalid after this, so the entry and file are copied out first.
        hudSlides_.erase(known);
    }
    // The last capture is this slide's, so both of its fields go, whichever file the second one
    // names.
    if (entry && lastSavedHistoryEntryID_ == entry) {
        lastSavedHistoryEntryID_.reset();
        lastDownloadedFileURL_.reset();
    }
    // Covers a slide that was never stored but whose download is still the last one.
    if (file && lastDownloadedFileURL_ == file) lastDownloadedFileURL_.reset();
    // The editor is emptied only if it still shows this slide; another image opened since is left
    // alone.
    if (editorShowsSlide(slide)) {
        editorSlide_.reset();
        setSourceImage(QImage());
        setRenderedPreviewImage(QImage());
    }
    if (hudShownSlide_ == slide) hudShownSlide_.reset();
    // A slide whose capture was never stored, or is gone already, names
    // nothing to delete.
    if (!entry && !file) return;
    deleteCapture(entry, file);
}

// Uses the history id as the slide id when there is one, so a slide can be traced to its entry
// without a second key; otherwise a fresh id is made and `stored` is false. The 33rd slide pushes
// out the oldest, and deleting that one from the HUD then finds nothing to remove.
QUuid GlimraStudioViewModel::rememberHUDSlide(std::optional<QUuid> entryID, OptionalPath downloadedFile) {
    const QUuid slide = entryID ? *entryID : QUuid::createUuid();
    hudSlides_.push_back({slide, entryID.has_value(), std::move(downloadedFile)});
    while (hudSlides_.size() > kRememberedSlides) hudSlides_.pop_front();
    return slide;
}

// Reads `stored` from the remembered slides, so rememberHUDSlide has to run first; an unknown
// slide is shown as not stored.
void GlimraStudioViewModel::showCaptureInHUD(QUuid slide, const QImage& image, const QString& title,
                                             const std::string& status, bool statusIsError, OptionalPath dragFile,
                                             OptionalPath downloadedFile) {
    hudShownSlide_ = slide;
    const auto known = std::find_if(hudSlides_.begin(), hudSlides_.end(),
                                    [&](const HUDSlideCapture& capture) { return capture.slide == slide; });
    const bool stored = known != hudSlides_.end() && known->stored;
    ports_.quickHUD.show(slide, stored, image, title.toStdString(), status, statusIsError, std::move(dragFile),
                         std::move(downloadedFile), preferences_.quickHUDCorner,
                         preferences_.quickOverlayAutoDismissSeconds, language_);
}

// Pairs the slide with the current generation, which is what lets a later change of the editor's
// image be told apart.
void GlimraStudioViewModel::noteEditorShowsSlide(QUuid slide) { editorSlide_ = EditorSlide{slide, editorGeneration_}; }

// The id alone isn't enough: a slide noted at generation 7 no longer counts once editorGeneration_
// is 8, nor when the source image has been cleared.
bool GlimraStudioViewModel::editorShowsSlide(QUuid slide) const {
    return editorSlide_ && editorSlide_->slide == slide && editorSlide_->generation == editorGeneration_ &&
           !sourceImage_.isNull();
}

// False when the HUD shows no slide, or when the editor has moved on from the one it shows.
bool GlimraStudioViewModel::hudShowsEditorCapture() const {
    return hudShownSlide_ && editorShowsSlide(*hudShownSlide_);
}

// Ignored unless a recording is running and not paused. The count rises only after the service has
// taken the bookmark, so the pill doesn't show one that failed.
void GlimraStudioViewModel::dropLiveZoomBookmark() {
    if (!isRecording_ || isRecordingPaused_) return;
    try {
        services_.captureService.dropLiveZoomBookmark();
    } catch (const std::exception&) {
        return;
    }
    ++zoomBookmarkCount_;
    ports_.recordingPill.setZoomBookmarkCount(zoomBookmarkCount_);
}
