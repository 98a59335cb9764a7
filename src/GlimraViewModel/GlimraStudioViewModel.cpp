/*
 * Sets up the studio's view model and holds its published state. The constructor loads the
 * preferences, takes over what derives from them, then wires the recording clock and the callbacks
 * and starts the background loads; the destructor cuts timers and callbacks that lead back here.
 * In between, state changes go through setters, which store a value with assign and emit a signal
 * when it returns true. A few setters also do follow-up work, such as making renders of the
 * previous image stale.
 */
#include "GlimraViewModel/GlimraStudioViewModel.hpp"

#include "GlimraViewModel/Recording/LatestValueSlot.hpp"
#include "GlimraViewModel/Recording/RecordingClock.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

constexpr std::int64_t kInitialRecordingFps = 60;
constexpr double kInitialWebcamSizeFraction = 0.2;
// Measures for the full-size picture. The editor's smaller previews scale them with the image: at
// half size the padding 64 is drawn as 32, the corner radius 18 as 9 and the shadow radius 28 as
// 14.
constexpr double kInitialBeautifyPadding = 64;
constexpr double kInitialBeautifyCornerRadius = 18;
constexpr double kInitialBeautifyShadowRadius = 28;
constexpr double kInitialVideoMaxDimension = 1920;

} // namespace

namespace glimra {

// No default case, so the compiler can warn when a mode is added without a title.
std::string title(StudioMode mode, VeskLanguage language) {
    switch (mode) {
    case StudioMode::screenshotEditor: return vesk::veskText("Studio", "Stüdyo", language);
    case StudioMode::videoStudio: return vesk::veskText("Video & GIF", "Video & GIF", language);
    case StudioMode::scrollingStitch: return vesk::veskText("Scroll Stitch", "Uzun Ekran", language);
    case StudioMode::history: return vesk::veskText("History", "Geçmiş", language);
    case StudioMode::settings: return vesk::veskText("Settings", "Ayarlar", language);
    }
    // Reached only by a value outside the enumerators, which a cast can produce.
    return {};
}

std::string title(HistoryKindFilter filter, VeskLanguage language) {
    switch (filter) {
    case HistoryKindFilter::all: return vesk::veskText("All", "Tümü", language);
    case HistoryKindFilter::images: return vesk::veskText("Images", "Görsel", language);
    case HistoryKindFilter::videos: return vesk::veskText("Videos", "Video", language);
    }
    return {};
}

} // namespace glimra

// The arguments go by position and several neighbours are bools: captureSystemAudio and
// captureMicrophone swapped would still compile and start with the microphone on.
RecordingConfig GlimraStudioViewModel::initialRecordingConfig() {
    const WebcamPiPStyle webcam(false, WebcamPiPPosition::bottomRight, kInitialWebcamSizeFraction,
                                /*isCircular=*/true, /*mirrorHorizontally=*/true);
    return RecordingConfig(kInitialRecordingFps, /*captureSystemAudio=*/true, /*captureMicrophone=*/false,
                           /*resolutionScale=*/1.0, /*showsCursor=*/true, /*countdownSeconds=*/0,
                           /*recordClickRipples=*/true, /*recordKeystrokes=*/true, webcam, /*useHEVC=*/false);
}

// Whether the editor shows a frame is a separate switch: the automatic copy uses beautifyStyle_
// while showBeautifyInEditor_ is on, else BeautifyStyle::none().
BeautifyStyle GlimraStudioViewModel::initialBeautifyStyle() {
    return BeautifyStyle(true, kInitialBeautifyPadding, kInitialBeautifyCornerRadius, kInitialBeautifyShadowRadius,
                         BeautifyGradientPreset::deepCrimson, BeautifyAspectRatio::automatic,
                         /*showWindowBorder=*/true, /*showWindowChrome=*/false, "", "");
}

VideoEditConfig GlimraStudioViewModel::initialVideoEditConfig() {
    return VideoEditConfig(0, std::nullopt, 1, /*showClickRipples=*/true, AnnotationColor::crimson,
                           /*showKeystrokeOverlay=*/true, VideoExportCodec::h264, kInitialVideoMaxDimension);
}

// The parameters are moved from before the body runs, so the body must use services_ and ports_.
// Preferences and export settings are written straight to the members, as no outside slot can be
// connected yet.
GlimraStudioViewModel::GlimraStudioViewModel(GlimraServices services, GlimraUIPorts ports, QObject* parent)
    : QObject(parent), services_(std::move(services)), ports_(std::move(ports)) {
    preferences_ = services_.preferencesStore.load();
    // The store logged it; the studio says it once, until the banner is dismissed or replaced.
    if (services_.preferencesStore.unreadableReason()) {
        const std::string path = services_.preferencesStore.fileURL().string();
        setActionBanner(OptionalBanner(ActionFeedbackBanner(
            "preferences", false, false, vesk::veskText("Settings could not be read", "Ayarlar okunamadı", language_),
            vesk::veskText(
                "Defaults in use, changes not saved; the file is untouched: ",
                "Varsayılanlar kullanılıyor, değişiklikler kaydedilmiyor; dosyaya dokunulmadı: ", language_) +
                path,
            std::nullopt, {}, ports_.clock.wallNow())));
    }

    // The preferences keep the format as text. One that matches no format leaves
    // selectedExportFormat_ at its start value.
    if (const auto format = platform::enumFromRawValue<VeskImageOutputFormat>(preferences_.defaultExportFormat))
        selectedExportFormat_ = *format;
    exportQuality_ = preferences_.defaultExportQuality;

    lastExternalFrontmostApp_ = ports_.frontmostTracker.frontmostOtherApp();
    // The token is ours, so the observer never outlives this object.
    activationObserver_ = ports_.frontmostTracker.observeActivations(
        [this](const FrontmostApp& app) { lastExternalFrontmostApp_ = app; });

    services_.appLogger.log(VeskLogLevel::info, "lifecycle",
                            "Launched Glimra " + services_.appVersion.detailedDisplay());

    services_.bookmarkStore.startAccessingAllSavedBookmarks();

    recordingClock_ = std::make_unique<RecordingClock>(
        ports_.scheduler, ports_.clock, this,
        [this] {
            // Read afresh on each call, so the clock follows a pause or a stop without being told.
            return RecordingClock::State{isRecording_, isRecordingPaused_};
        },
        [this](double elapsed) {
            setRecordingElapsed(elapsed);
            ports_.recordingPill.setElapsedSeconds(elapsed);
        });

    wireFloatingHUDCallbacks();
    refreshPermissionStatus();
    registerGlobalHotkeys();
    // A QCoro task runs at once up to its first suspension, so part of these three may run inside
    // the constructor: what they read has to be set above. None is waited for.
    platform::startDetached(loadHistoryOnPool(), "loadHistory");
    platform::startDetached(refreshShareableTargets(), "refreshShareableTargets");
    platform::startDetached(recoverInterruptedRecordingsAtStart(), "recoverInterruptedRecordings");
}

// Stops the callbacks that capture this while the members they use still exist.
GlimraStudioViewModel::~GlimraStudioViewModel() {
    toastDismissTimer_.cancel();
    autoCopyTimer_.cancel();
    dragPreviewTimer_.cancel();
    editorPreview_.settleTimer.cancel();
    if (previewSlot_) previewSlot_->close();
    if (audioLevelSlot_) audioLevelSlot_->close();
    if (recordingFailureSlot_) recordingFailureSlot_->close();
    activationObserver_.reset();
    // Leaves the capture service no provider that could call back into this object.
    services_.captureService.setOwnWindowsProvider({});
}

// The export format and quality live in members of their own while the studio runs and are folded
// into a copy here. setPreferences comes first because save takes preferences_; save is called
// even when nothing changed.
void GlimraStudioViewModel::savePreferences() {
    GlimraPreferences preferences = preferences_;
    preferences.defaultExportFormat = std::string(platform::rawValue(selectedExportFormat_));
    preferences.defaultExportQuality = exportQuality_;
    setPreferences(preferences);
    services_.preferencesStore.save(preferences_);
}

// Changes the phase alone. The recording clock goes by isRecording_ and isRecordingPaused_, so the
// caller has to move those as well.
void GlimraStudioViewModel::setRecordingPhase(RecordingPhase phase) {
    if (assign(recordingPhase_, phase)) emit recordingPhaseChanged();
}

// Preview renders and the automatic copy note this number at their start and drop the result if it
// has changed since: a render begun at 7 is not shown once the number is 8.
void GlimraStudioViewModel::bumpEditorGeneration() {
    ++editorGeneration_;
    emit editorGenerationChanged();
}

// Published properties.

void GlimraStudioViewModel::setMode(StudioMode value) {
    // The signal goes out after the member is set, so a slot reads the new value. The setters
    // below keep this order; writing a member directly would send no signal.
    if (assign(mode_, value)) emit modeChanged();
}
// The summary is renewed before languageChanged goes out, so a slot of that signal finds both in
// the new language.
void GlimraStudioViewModel::setLanguage(const VeskLanguage& value) {
    if (!assign(language_, value)) return;
    // The clipboard's summary is said again in the new language.
    if (lastClipboardSummaryText_) setLastClipboardSummary(std::move(lastClipboardSummaryText_));
    emit languageChanged();
}
// Changes the value in memory only; savePreferences stores it. A default export format or quality
// given here lasts until then, as savePreferences overwrites both from selectedExportFormat_ and
// exportQuality_.
void GlimraStudioViewModel::setPreferences(const GlimraPreferences& value) {
    if (assign(preferences_, value)) emit preferencesChanged();
}
void GlimraStudioViewModel::setHasScreenRecordingPermission(bool value) {
    if (assign(hasScreenRecordingPermission_, value)) emit hasScreenRecordingPermissionChanged();
}
void GlimraStudioViewModel::setHasCameraPermission(bool value) {
    if (assign(hasCameraPermission_, value)) emit hasCameraPermissionChanged();
}
void GlimraStudioViewModel::setHasAccessibilityPermission(bool value) {
    if (assign(hasAccessibilityPermission_, value)) emit hasAccessibilityPermissionChanged();
}
void GlimraStudioViewModel::setCodeSignatureStatus(const VeskCodeSignatureStatus& value) {
    if (assign(codeSignatureStatus_, value)) emit codeSignatureStatusChanged();
}
void GlimraStudioViewModel::setLaunchAtLoginEnabled(bool value) {
    if (assign(launchAtLoginEnabled_, value)) emit launchAtLoginEnabledChanged();
}
void GlimraStudioViewModel::setAvailableDisplays(const DisplayList& value) {
    if (assign(availableDisplays_, value)) emit availableDisplaysChanged();
}
void GlimraStudioViewModel::setAvailableWindows(const WindowList& value) {
    if (assign(availableWindows_, value)) emit availableWindowsChanged();
}
void GlimraStudioViewModel::setSelectedDisplayID(const OptionalDisplayID& value) {
    if (assign(selectedDisplayID_, value)) emit selectedDisplayIDChanged();
}
void GlimraStudioViewModel::setRecordingConfig(const RecordingConfig& value) {
    if (assign(recordingConfig_, value)) emit recordingConfigChanged();
}
void GlimraStudioViewModel::setIsRecording(bool value) {
    if (assign(isRecording_, value)) emit isRecordingChanged();
}
void GlimraStudioViewModel::setIsRecordingPaused(bool value) {
    if (assign(isRecordingPaused_, value)) emit isRecordingPausedChanged();
}
void GlimraStudioViewModel::setRecordingElapsed(double value) {
    if (assign(recordingElapsed_, value)) emit recordingElapsedChanged();
}
void GlimraStudioViewModel::setLiveRecordingPreview(const QImage& value) {
    if (assign(liveRecordingPreview_, value)) emit liveRecordingPreviewChanged();
}
void GlimraStudioViewModel::setRecordedClicks(const ClickList& value) {
    if (assign(recordedClicks_, value)) emit recordedClicksChanged();
}
void GlimraStudioViewModel::setRecordedKeystrokes(const KeystrokeList& value) {
    if (assign(recordedKeystrokes_, value)) emit recordedKeystrokesChanged();
}
// The scaled copy for drags belongs to the old image and is dropped. The generation moves on
// before sourceImageChanged, so a render started from a slot of that signal already carries the
// new number. Annotations, crop and preview are not reset here.
void GlimraStudioViewModel::setSourceImage(const QImage& value) {
    if (!assign(sourceImage_, value)) return;
    dragSource_ = {};
    bumpEditorGeneration();
    emit sourceImageChanged();
}
void GlimraStudioViewModel::setCurrentTitle(const QString& value) {
    if (assign(currentTitle_, value)) emit currentTitleChanged();
}
// publishEditorPreview notes which edits the picture shows before it calls this, so
// isEditorPreviewSettled is up to date when the slots run. A direct call skips those notes; the
// preview code makes one to show a null image when there is no source.
void GlimraStudioViewModel::setRenderedPreviewImage(const QImage& value) {
    if (assign(renderedPreviewImage_, value)) emit renderedPreviewImageChanged();
}
// Takes the whole list; the commands change a copy and pass it in. The picture is not redrawn
// here, so the caller follows with rebuildEditorPreview or a scheduled preview.
void GlimraStudioViewModel::setAnnotations(const AnnotationList& value) {
    if (assign(annotations_, value)) emit annotationsChanged();
}
void GlimraStudioViewModel::setRedoStack(const AnnotationList& value) {
    if (assign(redoStack_, value)) emit redoStackChanged();
}
void GlimraStudioViewModel::setSelectedTool(AnnotationTool value) {
    if (assign(selectedTool_, value)) emit selectedToolChanged();
}
void GlimraStudioViewModel::setSelectedColor(const AnnotationColor& value) {
    if (assign(selectedColor_, value)) emit selectedColorChanged();
}
void GlimraStudioViewModel::setStrokeWidth(double value) {
    if (assign(strokeWidth_, value)) emit strokeWidthChanged();
}
void GlimraStudioViewModel::setBlurIntensity(double value) {
    if (assign(blurIntensity_, value)) emit blurIntensityChanged();
}
void GlimraStudioViewModel::setLoupeMagnification(double value) {
    if (assign(loupeMagnification_, value)) emit loupeMagnificationChanged();
}
void GlimraStudioViewModel::setTextDraft(const QString& value) {
    if (assign(textDraft_, value)) emit textDraftChanged();
}
// No lower limit here; undoLastAnnotation keeps the number at 1 or more itself.
void GlimraStudioViewModel::setNextStepNumber(qint64 value) {
    if (assign(nextStepNumber_, value)) emit nextStepNumberChanged();
}
void GlimraStudioViewModel::setBeautifyStyle(const BeautifyStyle& value) {
    if (assign(beautifyStyle_, value)) emit beautifyStyleChanged();
}
void GlimraStudioViewModel::setShowBeautifyInEditor(bool value) {
    if (assign(showBeautifyInEditor_, value)) emit showBeautifyInEditorChanged();
}
// Independent of isSelectMode_: turning one on does not turn the other off.
void GlimraStudioViewModel::setIsCropMode(bool value) {
    if (assign(isCropMode_, value)) emit isCropModeChanged();
}
void GlimraStudioViewModel::setIsSelectMode(bool value) {
    if (assign(isSelectMode_, value)) emit isSelectModeChanged();
}
// The id is not checked against the list. For one whose annotation is gone, the editor commands
// find nothing and return.
void GlimraStudioViewModel::setSelectedAnnotationID(const OptionalUUID& value) {
    if (assign(selectedAnnotationID_, value)) emit selectedAnnotationIDChanged();
}
// In fractions of the image, 0 to 1 on both axes. applyCropRect clips and checks the size; this
// setter takes the rectangle as it is.
void GlimraStudioViewModel::setCropRect(const OptionalRect& value) {
    if (assign(cropRect_, value)) emit cropRectChanged();
}
void GlimraStudioViewModel::setActiveDragStart(const OptionalPoint& value) {
    if (assign(activeDragStart_, value)) emit activeDragStartChanged();
}
void GlimraStudioViewModel::setActiveDragCurrent(const OptionalPoint& value) {
    if (assign(activeDragCurrent_, value)) emit activeDragCurrentChanged();
}
void GlimraStudioViewModel::setActiveFreehandPoints(const PointList& value) {
    if (assign(activeFreehandPoints_, value)) emit activeFreehandPointsChanged();
}
void GlimraStudioViewModel::setSelectedExportFormat(VeskImageOutputFormat value) {
    if (assign(selectedExportFormat_, value)) emit selectedExportFormatChanged();
}
void GlimraStudioViewModel::setExportQuality(double value) {
    if (assign(exportQuality_, value)) emit exportQualityChanged();
}
void GlimraStudioViewModel::setIsRunningImageAI(bool value) {
    if (assign(isRunningImageAI_, value)) emit isRunningImageAIChanged();
}
// For a fixed text. Dropping the stored function first keeps setLanguage from later replacing this
// text with an older summary.
void GlimraStudioViewModel::setLastClipboardSummary(const OptionalString& value) {
    lastClipboardSummaryText_ = nullptr;
    if (assign(lastClipboardSummary_, value)) emit lastClipboardSummaryChanged();
}
// Keeps the function, not just its text, so setLanguage can ask for the summary again: a copy
// reported in English reads in Turkish after the switch. An empty function clears the summary.
void GlimraStudioViewModel::setLastClipboardSummary(std::function<std::string(VeskLanguage)> text) {
    // Taken by value because setLanguage moves this same member in; by reference it would be
    // assigned onto itself.
    lastClipboardSummaryText_ = std::move(text);
    const OptionalString shown = lastClipboardSummaryText_
                                     ? OptionalString(QString::fromStdString(lastClipboardSummaryText_(language_)))
                                     : std::nullopt;
    if (assign(lastClipboardSummary_, shown)) emit lastClipboardSummaryChanged();
}
void GlimraStudioViewModel::setLastExportedURL(const OptionalPath& value) {
    if (assign(lastExportedURL_, value)) emit lastExportedURLChanged();
}
void GlimraStudioViewModel::setActionBanner(const OptionalBanner& value) {
    if (assign(actionBanner_, value)) emit actionBannerChanged();
}
void GlimraStudioViewModel::setOCRResult(const OptionalOCRResult& value) {
    if (assign(ocrResult_, value)) emit ocrResultChanged();
}
void GlimraStudioViewModel::setDetectedQRCodes(const BarcodeList& value) {
    if (assign(detectedQRCodes_, value)) emit detectedQRCodesChanged();
}
void GlimraStudioViewModel::setIsOCRDrawerVisible(bool value) {
    if (assign(isOCRDrawerVisible_, value)) emit isOCRDrawerVisibleChanged();
}
void GlimraStudioViewModel::setIsRunningOCR(bool value) {
    if (assign(isRunningOCR_, value)) emit isRunningOCRChanged();
}
void GlimraStudioViewModel::setVideoURL(const OptionalPath& value) {
    if (assign(videoURL_, value)) emit videoURLChanged();
}
void GlimraStudioViewModel::setVideoPlayer(const VideoPlayerPointer& value) {
    if (assign(videoPlayer_, value)) emit videoPlayerChanged();
}
void GlimraStudioViewModel::setIsPlayingVideo(bool value) {
    if (assign(isPlayingVideo_, value)) emit isPlayingVideoChanged();
}
// The playback end is followed only after a change, and after the signal. setVideoEditConfig does
// the same, so whichever of the two is set last, followVideoPlaybackEnd runs with both in place.
void GlimraStudioViewModel::setVideoDuration(double value) {
    if (!assign(videoDuration_, value)) return;
    emit videoDurationChanged();
    followVideoPlaybackEnd();
}
void GlimraStudioViewModel::setVideoNaturalSize(const QSizeF& value) {
    if (assign(videoNaturalSize_, value)) emit videoNaturalSizeChanged();
}
void GlimraStudioViewModel::setPlayheadTime(double value) {
    if (assign(playheadTime_, value)) emit playheadTimeChanged();
}
void GlimraStudioViewModel::setVideoPreviewImage(const QImage& value) {
    if (assign(videoPreviewImage_, value)) emit videoPreviewImageChanged();
}
void GlimraStudioViewModel::setZoomKeyframes(const KeyframeList& value) {
    if (assign(zoomKeyframes_, value)) emit zoomKeyframesChanged();
}
// As with annotations, the id is not checked against the list; setZoomKeyframes likewise leaves
// the selection as it is.
void GlimraStudioViewModel::setSelectedKeyframeID(const OptionalUUID& value) {
    if (assign(selectedKeyframeID_, value)) emit selectedKeyframeIDChanged();
}
void GlimraStudioViewModel::setVideoEditConfig(const VideoEditConfig& value) {
    if (!assign(videoEditConfig_, value)) return;
    emit videoEditConfigChanged();
    followVideoPlaybackEnd();
}
void GlimraStudioViewModel::setGIFFPS(qint64 value) {
    if (assign(gifFPS_, value)) emit gifFPSChanged();
}
void GlimraStudioViewModel::setGIFMaxWidth(qint64 value) {
    if (assign(gifMaxWidth_, value)) emit gifMaxWidthChanged();
}
void GlimraStudioViewModel::setIsExportingVideo(bool value) {
    if (assign(isExportingVideo_, value)) emit isExportingVideoChanged();
}
void GlimraStudioViewModel::setExportProgress(double value) {
    if (assign(exportProgress_, value)) emit exportProgressChanged();
}
void GlimraStudioViewModel::setLastVideoExportURL(const OptionalPath& value) {
    if (assign(lastVideoExportURL_, value)) emit lastVideoExportURLChanged();
}
void GlimraStudioViewModel::setStitchFrames(const StitchFrameList& value) {
    if (assign(stitchFrames_, value)) emit stitchFramesChanged();
}
void GlimraStudioViewModel::setStitchedImage(const QImage& value) {
    if (assign(stitchedImage_, value)) emit stitchedImageChanged();
}
void GlimraStudioViewModel::setStitchedPreview(const QImage& value) {
    if (assign(stitchedPreview_, value)) emit stitchedPreviewChanged();
}
void GlimraStudioViewModel::setDetectedStitchSteps(const StepList& value) {
    if (assign(detectedStitchSteps_, value)) emit detectedStitchStepsChanged();
}
void GlimraStudioViewModel::setUntrustedStitchSteps(const StepIndexList& value) {
    if (assign(untrustedStitchSteps_, value)) emit untrustedStitchStepsChanged();
}
void GlimraStudioViewModel::setIsStitching(bool value) {
    if (assign(isStitching_, value)) emit isStitchingChanged();
}
void GlimraStudioViewModel::setIsStitchDropTargeted(bool value) {
    if (assign(isStitchDropTargeted_, value)) emit isStitchDropTargetedChanged();
}
// The serial rises on every call, also when the list is the same, and before the signal. Code that
// noted 5 and finds 6 knows the history was set in between.
void GlimraStudioViewModel::setHistoryEntries(const HistoryList& value) {
    ++historySerial_;
    if (assign(historyEntries_, value)) emit historyEntriesChanged();
}
void GlimraStudioViewModel::setHistorySearchQuery(const QString& value) {
    if (assign(historySearchQuery_, value)) emit historySearchQueryChanged();
}
void GlimraStudioViewModel::setHistoryKindFilter(HistoryKindFilter value) {
    if (assign(historyKindFilter_, value)) emit historyKindFilterChanged();
}
void GlimraStudioViewModel::setIsStudioDropTargeted(bool value) {
    if (assign(isStudioDropTargeted_, value)) emit isStudioDropTargetedChanged();
}
// Changes the text alone: neither the dismiss timer nor the error flag is touched.
void GlimraStudioViewModel::setToastMessage(const OptionalString& value) {
    if (assign(toastMessage_, value)) emit toastMessageChanged();
}
// A slot of toastMessageChanged reads this flag as it stands, so it should be set before the
// message.
void GlimraStudioViewModel::setToastIsError(bool value) {
    if (assign(toastIsError_, value)) emit toastIsErrorChanged();
}
void GlimraStudioViewModel::setShowVersionLogsSheet(bool value) {
    if (assign(showVersionLogsSheet_, value)) emit showVersionLogsSheetChanged();
}
