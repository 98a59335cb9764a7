#pragma once
// The studio's one state and command object: every page, menu, hot key and
// floating HUD reaches the engines through it. Published properties notify
// only on a real change. Commands that wait are coroutines: they await the UI
// ports, wait on the injected scheduler, run engine work off the GUI thread
// and publish on it. Lives on the GUI thread; every member is called there.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "GlimraCore/Model/ActionFeedbackBanner.hpp"
#include "GlimraCore/Model/AnnotationItem.hpp"
#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"
#include "GlimraCore/Model/GlimraPreferences.hpp"
#include "GlimraCore/Model/RecordedInputEvents.hpp"
#include "GlimraCore/Model/RecordingConfig.hpp"
#include "GlimraCore/Model/RecordingTarget.hpp"
#include "GlimraCore/Model/VideoEditConfig.hpp"
#include "GlimraCore/Model/ZoomKeyframe.hpp"
#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"
#include "GlimraViewModel/Ports/GlimraServices.hpp"
#include "GlimraViewModel/Ports/GlimraUIPorts.hpp"
#include "Platform/Async/Scheduler.hpp"
#include "Platform/EnumTable.hpp"
#include "VeskImageCore/Codec/VeskImageOutputFormat.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"
#include "VeskKit/Permissions/VeskCodeSignatureStatus.hpp"
#include "VeskKit/Vision/VeskOCRResult.hpp"

class RecordingClock;
class RecordingActivity;
struct RecordingControlState;
struct VideoStudioState;
template <typename T> class LatestValueSlot;

// The page the studio window shows.
enum class StudioMode { screenshotEditor, videoStudio, scrollingStitch, history, settings };

template <> struct platform::RawValueTable<StudioMode> {
    static constexpr EnumRawValues<StudioMode, 5> table{{{
        {StudioMode::screenshotEditor, "screenshotEditor"},
        {StudioMode::videoStudio, "videoStudio"},
        {StudioMode::scrollingStitch, "scrollingStitch"},
        {StudioMode::history, "history"},
        {StudioMode::settings, "settings"},
    }}};
};

// The kind filter of the history gallery.
enum class HistoryKindFilter { all, images, videos };

template <> struct platform::RawValueTable<HistoryKindFilter> {
    static constexpr EnumRawValues<HistoryKindFilter, 3> table{{{
        {HistoryKindFilter::all, "all"},
        {HistoryKindFilter::images, "images"},
        {HistoryKindFilter::videos, "videos"},
    }}};
};

namespace glimra {
std::string title(StudioMode mode, VeskLanguage language);
std::string title(HistoryKindFilter filter, VeskLanguage language);
} // namespace glimra

// One frame queued for the scrolling stitch.
struct StitchFrameItem {
    QUuid id;
    QImage image;     // the full frame
    QImage thumbnail; // the small picture of the frame list
    QString label;

    bool operator==(const StitchFrameItem&) const = default;
};

// Where a recording is in its life; pressing record or stop twice while one
// step is under way does nothing.
enum class RecordingPhase { idle, starting, recording, paused, stopping };

class GlimraStudioViewModel : public QObject {
    Q_OBJECT

public:
    using DisplayList = std::vector<CaptureDisplayInfo>;
    using WindowList = std::vector<CaptureWindowInfo>;
    using OptionalDisplayID = std::optional<std::uint32_t>;
    using ClickList = std::vector<RecordedClickEvent>;
    using KeystrokeList = std::vector<RecordedKeystrokeEvent>;
    using AnnotationList = std::vector<AnnotationItem>;
    using OptionalUUID = std::optional<QUuid>;
    using OptionalRect = std::optional<QRectF>;
    using OptionalPoint = std::optional<GlimraPoint>;
    using PointList = std::vector<GlimraPoint>;
    using OptionalString = std::optional<QString>;
    using OptionalPath = std::optional<std::filesystem::path>;
    using OptionalBanner = std::optional<ActionFeedbackBanner>;
    using OptionalOCRResult = std::optional<VeskOCRResult>;
    using BarcodeList = std::vector<DetectedBarcodePayload>;
    using VideoPlayerPointer = std::shared_ptr<VideoPlayerPort>;
    using KeyframeList = std::vector<ZoomKeyframe>;
    using StitchFrameList = std::vector<StitchFrameItem>;
    using StepList = std::vector<double>;
    using StepIndexList = std::vector<std::size_t>;
    using HistoryList = std::vector<CaptureHistoryEntry>;

    // Images are null when there is none.
    Q_PROPERTY(StudioMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(VeskLanguage language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(GlimraPreferences preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
    Q_PROPERTY(bool hasScreenRecordingPermission READ hasScreenRecordingPermission WRITE setHasScreenRecordingPermission
                   NOTIFY hasScreenRecordingPermissionChanged)
    Q_PROPERTY(bool hasCameraPermission READ hasCameraPermission WRITE setHasCameraPermission NOTIFY
                   hasCameraPermissionChanged)
    Q_PROPERTY(bool hasAccessibilityPermission READ hasAccessibilityPermission WRITE setHasAccessibilityPermission
                   NOTIFY hasAccessibilityPermissionChanged)
    Q_PROPERTY(VeskCodeSignatureStatus codeSignatureStatus READ codeSignatureStatus WRITE setCodeSignatureStatus NOTIFY
                   codeSignatureStatusChanged)
    Q_PROPERTY(bool launchAtLoginEnabled READ launchAtLoginEnabled WRITE setLaunchAtLoginEnabled NOTIFY
                   launchAtLoginEnabledChanged)
    Q_PROPERTY(
        DisplayList availableDisplays READ availableDisplays WRITE setAvailableDisplays NOTIFY availableDisplaysChanged)
    Q_PROPERTY(
        WindowList availableWindows READ availableWindows WRITE setAvailableWindows NOTIFY availableWindowsChanged)
    Q_PROPERTY(OptionalDisplayID selectedDisplayID READ selectedDisplayID WRITE setSelectedDisplayID NOTIFY
                   selectedDisplayIDChanged)
    Q_PROPERTY(
        RecordingConfig recordingConfig READ recordingConfig WRITE setRecordingConfig NOTIFY recordingConfigChanged)
    Q_PROPERTY(bool isRecording READ isRecording WRITE setIsRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isRecordingPaused READ isRecordingPaused WRITE setIsRecordingPaused NOTIFY isRecordingPausedChanged)
    Q_PROPERTY(double recordingElapsed READ recordingElapsed WRITE setRecordingElapsed NOTIFY recordingElapsedChanged)
    Q_PROPERTY(QImage liveRecordingPreview READ liveRecordingPreview WRITE setLiveRecordingPreview NOTIFY
                   liveRecordingPreviewChanged)
    Q_PROPERTY(ClickList recordedClicks READ recordedClicks WRITE setRecordedClicks NOTIFY recordedClicksChanged)
    Q_PROPERTY(KeystrokeList recordedKeystrokes READ recordedKeystrokes WRITE setRecordedKeystrokes NOTIFY
                   recordedKeystrokesChanged)
    Q_PROPERTY(QImage sourceImage READ sourceImage WRITE setSourceImage NOTIFY sourceImageChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle WRITE setCurrentTitle NOTIFY currentTitleChanged)
    Q_PROPERTY(QImage renderedPreviewImage READ renderedPreviewImage WRITE setRenderedPreviewImage NOTIFY
                   renderedPreviewImageChanged)
    Q_PROPERTY(AnnotationList annotations READ annotations WRITE setAnnotations NOTIFY annotationsChanged)
    Q_PROPERTY(AnnotationList redoStack READ redoStack WRITE setRedoStack NOTIFY redoStackChanged)
    Q_PROPERTY(AnnotationTool selectedTool READ selectedTool WRITE setSelectedTool NOTIFY selectedToolChanged)
    Q_PROPERTY(AnnotationColor selectedColor READ selectedColor WRITE setSelectedColor NOTIFY selectedColorChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(double blurIntensity READ blurIntensity WRITE setBlurIntensity NOTIFY blurIntensityChanged)
    Q_PROPERTY(
        double loupeMagnification READ loupeMagnification WRITE setLoupeMagnification NOTIFY loupeMagnificationChanged)
    Q_PROPERTY(QString textDraft READ textDraft WRITE setTextDraft NOTIFY textDraftChanged)
    Q_PROPERTY(qint64 nextStepNumber READ nextStepNumber WRITE setNextStepNumber NOTIFY nextStepNumberChanged)
    Q_PROPERTY(BeautifyStyle beautifyStyle READ beautifyStyle WRITE setBeautifyStyle NOTIFY beautifyStyleChanged)
    Q_PROPERTY(bool showBeautifyInEditor READ showBeautifyInEditor WRITE setShowBeautifyInEditor NOTIFY
                   showBeautifyInEditorChanged)
    Q_PROPERTY(bool isCropMode READ isCropMode WRITE setIsCropMode NOTIFY isCropModeChanged)
    Q_PROPERTY(bool isSelectMode READ isSelectMode WRITE setIsSelectMode NOTIFY isSelectModeChanged)
    Q_PROPERTY(OptionalUUID selectedAnnotationID READ selectedAnnotationID WRITE setSelectedAnnotationID NOTIFY
                   selectedAnnotationIDChanged)
    Q_PROPERTY(OptionalRect cropRect READ cropRect WRITE setCropRect NOTIFY cropRectChanged)
    Q_PROPERTY(
        OptionalPoint activeDragStart READ activeDragStart WRITE setActiveDragStart NOTIFY activeDragStartChanged)
    Q_PROPERTY(OptionalPoint activeDragCurrent READ activeDragCurrent WRITE setActiveDragCurrent NOTIFY
                   activeDragCurrentChanged)
    Q_PROPERTY(PointList activeFreehandPoints READ activeFreehandPoints WRITE setActiveFreehandPoints NOTIFY
                   activeFreehandPointsChanged)
    Q_PROPERTY(VeskImageOutputFormat selectedExportFormat READ selectedExportFormat WRITE setSelectedExportFormat NOTIFY
                   selectedExportFormatChanged)
    Q_PROPERTY(double exportQuality READ exportQuality WRITE setExportQuality NOTIFY exportQualityChanged)
    Q_PROPERTY(bool isRunningImageAI READ isRunningImageAI WRITE setIsRunningImageAI NOTIFY isRunningImageAIChanged)
    Q_PROPERTY(OptionalString lastClipboardSummary READ lastClipboardSummary WRITE setLastClipboardSummary NOTIFY
                   lastClipboardSummaryChanged)
    Q_PROPERTY(OptionalPath lastExportedURL READ lastExportedURL WRITE setLastExportedURL NOTIFY lastExportedURLChanged)
    Q_PROPERTY(OptionalBanner actionBanner READ actionBanner WRITE setActionBanner NOTIFY actionBannerChanged)
    Q_PROPERTY(OptionalOCRResult ocrResult READ ocrResult WRITE setOCRResult NOTIFY ocrResultChanged)
    Q_PROPERTY(BarcodeList detectedQRCodes READ detectedQRCodes WRITE setDetectedQRCodes NOTIFY detectedQRCodesChanged)
    Q_PROPERTY(
        bool isOCRDrawerVisible READ isOCRDrawerVisible WRITE setIsOCRDrawerVisible NOTIFY isOCRDrawerVisibleChanged)
    Q_PROPERTY(bool isRunningOCR READ isRunningOCR WRITE setIsRunningOCR NOTIFY isRunningOCRChanged)
    Q_PROPERTY(OptionalPath videoURL READ videoURL WRITE setVideoURL NOTIFY videoURLChanged)
    Q_PROPERTY(VideoPlayerPointer videoPlayer READ videoPlayer WRITE setVideoPlayer NOTIFY videoPlayerChanged)
    Q_PROPERTY(bool isPlayingVideo READ isPlayingVideo WRITE setIsPlayingVideo NOTIFY isPlayingVideoChanged)
    Q_PROPERTY(double videoDuration READ videoDuration WRITE setVideoDuration NOTIFY videoDurationChanged)
    Q_PROPERTY(QSizeF videoNaturalSize READ videoNaturalSize WRITE setVideoNaturalSize NOTIFY videoNaturalSizeChanged)
    Q_PROPERTY(double playheadTime READ playheadTime WRITE setPlayheadTime NOTIFY playheadTimeChanged)
    Q_PROPERTY(
        QImage videoPreviewImage READ videoPreviewImage WRITE setVideoPreviewImage NOTIFY videoPreviewImageChanged)
    Q_PROPERTY(KeyframeList zoomKeyframes READ zoomKeyframes WRITE setZoomKeyframes NOTIFY zoomKeyframesChanged)
    Q_PROPERTY(OptionalUUID selectedKeyframeID READ selectedKeyframeID WRITE setSelectedKeyframeID NOTIFY
                   selectedKeyframeIDChanged)
    Q_PROPERTY(
        VideoEditConfig videoEditConfig READ videoEditConfig WRITE setVideoEditConfig NOTIFY videoEditConfigChanged)
    Q_PROPERTY(qint64 gifFPS READ gifFPS WRITE setGIFFPS NOTIFY gifFPSChanged)
    Q_PROPERTY(qint64 gifMaxWidth READ gifMaxWidth WRITE setGIFMaxWidth NOTIFY gifMaxWidthChanged)
    Q_PROPERTY(bool isExportingVideo READ isExportingVideo WRITE setIsExportingVideo NOTIFY isExportingVideoChanged)
    Q_PROPERTY(double exportProgress READ exportProgress WRITE setExportProgress NOTIFY exportProgressChanged)
    Q_PROPERTY(OptionalPath lastVideoExportURL READ lastVideoExportURL WRITE setLastVideoExportURL NOTIFY
                   lastVideoExportURLChanged)
    Q_PROPERTY(StitchFrameList stitchFrames READ stitchFrames WRITE setStitchFrames NOTIFY stitchFramesChanged)
    Q_PROPERTY(QImage stitchedImage READ stitchedImage WRITE setStitchedImage NOTIFY stitchedImageChanged)
    Q_PROPERTY(QImage stitchedPreview READ stitchedPreview WRITE setStitchedPreview NOTIFY stitchedPreviewChanged)
    Q_PROPERTY(StepList detectedStitchSteps READ detectedStitchSteps WRITE setDetectedStitchSteps NOTIFY
                   detectedStitchStepsChanged)
    // Indices into detectedStitchSteps of the joins nothing vouched for.
    Q_PROPERTY(StepIndexList untrustedStitchSteps READ untrustedStitchSteps WRITE setUntrustedStitchSteps NOTIFY
                   untrustedStitchStepsChanged)
    Q_PROPERTY(bool isStitching READ isStitching WRITE setIsStitching NOTIFY isStitchingChanged)
    Q_PROPERTY(bool isStitchDropTargeted READ isStitchDropTargeted WRITE setIsStitchDropTargeted NOTIFY
                   isStitchDropTargetedChanged)
    Q_PROPERTY(HistoryList historyEntries READ historyEntries WRITE setHistoryEntries NOTIFY historyEntriesChanged)
    Q_PROPERTY(
        QString historySearchQuery READ historySearchQuery WRITE setHistorySearchQuery NOTIFY historySearchQueryChanged)
    Q_PROPERTY(HistoryKindFilter historyKindFilter READ historyKindFilter WRITE setHistoryKindFilter NOTIFY
                   historyKindFilterChanged)
    Q_PROPERTY(bool isStudioDropTargeted READ isStudioDropTargeted WRITE setIsStudioDropTargeted NOTIFY
                   isStudioDropTargetedChanged)
    Q_PROPERTY(OptionalString toastMessage READ toastMessage WRITE setToastMessage NOTIFY toastMessageChanged)
    Q_PROPERTY(bool toastIsError READ toastIsError WRITE setToastIsError NOTIFY toastIsErrorChanged)
    Q_PROPERTY(bool showVersionLogsSheet READ showVersionLogsSheet WRITE setShowVersionLogsSheet NOTIFY
                   showVersionLogsSheetChanged)
    Q_PROPERTY(RecordingPhase recordingPhase READ recordingPhase NOTIFY recordingPhaseChanged)
    Q_PROPERTY(bool isRecordingStarting READ isRecordingStarting NOTIFY recordingPhaseChanged)
    Q_PROPERTY(bool isStoppingRecording READ isStoppingRecording NOTIFY recordingPhaseChanged)
    Q_PROPERTY(quint64 editorGeneration READ editorGeneration NOTIFY editorGenerationChanged)

public:
    // Loads the preferences and runs the start-up steps; never fails.
    GlimraStudioViewModel(GlimraServices services, GlimraUIPorts ports, QObject* parent = nullptr);
    ~GlimraStudioViewModel() override;

    // Filled by the application after construction.
    std::function<void()> onRequestOpenStudioWindow;
    std::function<void(bool recording, bool paused)> onRecordingStateChanged;

    // The engines the views reach directly: the history store (refresh and
    // delete in the gallery) and the application's version.
    CaptureHistoryStore& historyStore() const { return services_.historyStore; }
    const VeskAppVersion& appVersion() const { return services_.appVersion; }
    // The application log (the version and logs sheet); the clipboard writer,
    // the general clipboard and the desktop the editor's copies and the share
    // menus use.
    VeskAppLogger& appLogger() const { return services_.appLogger; }
    SmartClipboardService& clipboardService() const { return services_.clipboardService; }
    platform::Clipboard& pasteboard() const { return services_.pasteboard; }
    DesktopOpenerPort& desktop() const { return ports_.desktop; }

    StudioMode mode() const { return mode_; }
    const VeskLanguage& language() const { return language_; }
    const GlimraPreferences& preferences() const { return preferences_; }
    bool hasScreenRecordingPermission() const { return hasScreenRecordingPermission_; }
    bool hasCameraPermission() const { return hasCameraPermission_; }
    bool hasAccessibilityPermission() const { return hasAccessibilityPermission_; }
    const VeskCodeSignatureStatus& codeSignatureStatus() const { return codeSignatureStatus_; }
    bool launchAtLoginEnabled() const { return launchAtLoginEnabled_; }
    const DisplayList& availableDisplays() const { return availableDisplays_; }
    const WindowList& availableWindows() const { return availableWindows_; }
    const OptionalDisplayID& selectedDisplayID() const { return selectedDisplayID_; }
    const RecordingConfig& recordingConfig() const { return recordingConfig_; }
    bool isRecording() const { return isRecording_; }
    bool isRecordingPaused() const { return isRecordingPaused_; }
    double recordingElapsed() const { return recordingElapsed_; }
    const QImage& liveRecordingPreview() const { return liveRecordingPreview_; }
    const ClickList& recordedClicks() const { return recordedClicks_; }
    const KeystrokeList& recordedKeystrokes() const { return recordedKeystrokes_; }
    const QImage& sourceImage() const { return sourceImage_; }
    const QString& currentTitle() const { return currentTitle_; }
    const QImage& renderedPreviewImage() const { return renderedPreviewImage_; }
    const AnnotationList& annotations() const { return annotations_; }
    const AnnotationList& redoStack() const { return redoStack_; }
    AnnotationTool selectedTool() const { return selectedTool_; }
    const AnnotationColor& selectedColor() const { return selectedColor_; }
    double strokeWidth() const { return strokeWidth_; }
    double blurIntensity() const { return blurIntensity_; }
    double loupeMagnification() const { return loupeMagnification_; }
    const QString& textDraft() const { return textDraft_; }
    qint64 nextStepNumber() const { return nextStepNumber_; }
    const BeautifyStyle& beautifyStyle() const { return beautifyStyle_; }
    bool showBeautifyInEditor() const { return showBeautifyInEditor_; }
    bool isCropMode() const { return isCropMode_; }
    bool isSelectMode() const { return isSelectMode_; }
    const OptionalUUID& selectedAnnotationID() const { return selectedAnnotationID_; }
    const OptionalRect& cropRect() const { return cropRect_; }
    const OptionalPoint& activeDragStart() const { return activeDragStart_; }
    const OptionalPoint& activeDragCurrent() const { return activeDragCurrent_; }
    const PointList& activeFreehandPoints() const { return activeFreehandPoints_; }
    VeskImageOutputFormat selectedExportFormat() const { return selectedExportFormat_; }
    double exportQuality() const { return exportQuality_; }
    bool isRunningImageAI() const { return isRunningImageAI_; }
    const OptionalString& lastClipboardSummary() const { return lastClipboardSummary_; }
    const OptionalPath& lastExportedURL() const { return lastExportedURL_; }
    const OptionalBanner& actionBanner() const { return actionBanner_; }
    const OptionalOCRResult& ocrResult() const { return ocrResult_; }
    const BarcodeList& detectedQRCodes() const { return detectedQRCodes_; }
    bool isOCRDrawerVisible() const { return isOCRDrawerVisible_; }
    bool isRunningOCR() const { return isRunningOCR_; }
    const OptionalPath& videoURL() const { return videoURL_; }
    const VideoPlayerPointer& videoPlayer() const { return videoPlayer_; }
    bool isPlayingVideo() const { return isPlayingVideo_; }
    double videoDuration() const { return videoDuration_; }
    const QSizeF& videoNaturalSize() const { return videoNaturalSize_; }
    double playheadTime() const { return playheadTime_; }
    const QImage& videoPreviewImage() const { return videoPreviewImage_; }
    const KeyframeList& zoomKeyframes() const { return zoomKeyframes_; }
    const OptionalUUID& selectedKeyframeID() const { return selectedKeyframeID_; }
    const VideoEditConfig& videoEditConfig() const { return videoEditConfig_; }
    qint64 gifFPS() const { return gifFPS_; }
    qint64 gifMaxWidth() const { return gifMaxWidth_; }
    bool isExportingVideo() const { return isExportingVideo_; }
    double exportProgress() const { return exportProgress_; }
    const OptionalPath& lastVideoExportURL() const { return lastVideoExportURL_; }
    const StitchFrameList& stitchFrames() const { return stitchFrames_; }
    const QImage& stitchedImage() const { return stitchedImage_; }
    const QImage& stitchedPreview() const { return stitchedPreview_; }
    const StepList& detectedStitchSteps() const { return detectedStitchSteps_; }
    const StepIndexList& untrustedStitchSteps() const { return untrustedStitchSteps_; }
    bool isStitching() const { return isStitching_; }
    bool isStitchDropTargeted() const { return isStitchDropTargeted_; }
    const HistoryList& historyEntries() const { return historyEntries_; }
    const QString& historySearchQuery() const { return historySearchQuery_; }
    HistoryKindFilter historyKindFilter() const { return historyKindFilter_; }
    bool isStudioDropTargeted() const { return isStudioDropTargeted_; }
    const OptionalString& toastMessage() const { return toastMessage_; }
    bool toastIsError() const { return toastIsError_; }
    bool showVersionLogsSheet() const { return showVersionLogsSheet_; }
    RecordingPhase recordingPhase() const { return recordingPhase_; }
    bool isRecordingStarting() const { return recordingPhase_ == RecordingPhase::starting; }
    bool isStoppingRecording() const { return recordingPhase_ == RecordingPhase::stopping; }
    // Raised whenever `sourceImage` changes; a long action started on one
    // image applies its result only while this still has its start value.
    quint64 editorGeneration() const { return editorGeneration_; }
    // The other application that was active last, kept for focus restore.
    const std::optional<FrontmostApp>& lastExternalFrontmostApp() const { return lastExternalFrontmostApp_; }

    void setMode(StudioMode value);
    void setLanguage(const VeskLanguage& value);
    void setPreferences(const GlimraPreferences& value);
    void setHasScreenRecordingPermission(bool value);
    void setHasCameraPermission(bool value);
    void setHasAccessibilityPermission(bool value);
    void setCodeSignatureStatus(const VeskCodeSignatureStatus& value);
    void setLaunchAtLoginEnabled(bool value);
    void setAvailableDisplays(const DisplayList& value);
    void setAvailableWindows(const WindowList& value);
    void setSelectedDisplayID(const OptionalDisplayID& value);
    void setRecordingConfig(const RecordingConfig& value);
    void setIsRecording(bool value);
    void setIsRecordingPaused(bool value);
    void setRecordingElapsed(double value);
    void setLiveRecordingPreview(const QImage& value);
    void setRecordedClicks(const ClickList& value);
    void setRecordedKeystrokes(const KeystrokeList& value);
    void setSourceImage(const QImage& value);
    void setCurrentTitle(const QString& value);
    void setRenderedPreviewImage(const QImage& value);
    void setAnnotations(const AnnotationList& value);
    void setRedoStack(const AnnotationList& value);
    void setSelectedTool(AnnotationTool value);
    void setSelectedColor(const AnnotationColor& value);
    void setStrokeWidth(double value);
    void setBlurIntensity(double value);
    void setLoupeMagnification(double value);
    void setTextDraft(const QString& value);
    void setNextStepNumber(qint64 value);
    void setBeautifyStyle(const BeautifyStyle& value);
    void setShowBeautifyInEditor(bool value);
    void setIsCropMode(bool value);
    void setIsSelectMode(bool value);
    void setSelectedAnnotationID(const OptionalUUID& value);
    void setCropRect(const OptionalRect& value);
    void setActiveDragStart(const OptionalPoint& value);
    void setActiveDragCurrent(const OptionalPoint& value);
    void setActiveFreehandPoints(const PointList& value);
    void setSelectedExportFormat(VeskImageOutputFormat value);
    void setExportQuality(double value);
    void setIsRunningImageAI(bool value);
    void setLastClipboardSummary(const OptionalString& value);
    // A summary written in whatever language the studio shows, now and after a switch.
    void setLastClipboardSummary(std::function<std::string(VeskLanguage)> text);
    void setLastExportedURL(const OptionalPath& value);
    void setActionBanner(const OptionalBanner& value);
    void setOCRResult(const OptionalOCRResult& value);
    void setDetectedQRCodes(const BarcodeList& value);
    void setIsOCRDrawerVisible(bool value);
    void setIsRunningOCR(bool value);
    void setVideoURL(const OptionalPath& value);
    void setVideoPlayer(const VideoPlayerPointer& value);
    void setIsPlayingVideo(bool value);
    void setVideoDuration(double value);
    void setVideoNaturalSize(const QSizeF& value);
    void setPlayheadTime(double value);
    void setVideoPreviewImage(const QImage& value);
    void setZoomKeyframes(const KeyframeList& value);
    void setSelectedKeyframeID(const OptionalUUID& value);
    void setVideoEditConfig(const VideoEditConfig& value);
    void setGIFFPS(qint64 value);
    void setGIFMaxWidth(qint64 value);
    void setIsExportingVideo(bool value);
    void setExportProgress(double value);
    void setLastVideoExportURL(const OptionalPath& value);
    void setStitchFrames(const StitchFrameList& value);
    void setStitchedImage(const QImage& value);
    void setStitchedPreview(const QImage& value);
    void setDetectedStitchSteps(const StepList& value);
    void setUntrustedStitchSteps(const StepIndexList& value);
    void setIsStitching(bool value);
    void setIsStitchDropTargeted(bool value);
    void setHistoryEntries(const HistoryList& value);
    void setHistorySearchQuery(const QString& value);
    void setHistoryKindFilter(HistoryKindFilter value);
    void setIsStudioDropTargeted(bool value);
    void setToastMessage(const OptionalString& value);
    void setToastIsError(bool value);
    void setShowVersionLogsSheet(bool value);

    // Settings and start-up.
    void savePreferences();
    void refreshPermissionStatus();
    QCoro::Task<> refreshShareableTargets();

    // Capture commands and finalisation.
    QCoro::Task<> openMacStyleCaptureBar(std::optional<QuickCaptureTool> toolOverride = std::nullopt);
    QCoro::Task<> captureRegionInteractive();
    QCoro::Task<> captureFullScreen();
    QCoro::Task<> captureWindowInteractive();
    QCoro::Task<> captureLastRegion();
    QCoro::Task<> captureDelayedFullScreen(std::optional<std::int64_t> seconds = std::nullopt);
    QCoro::Task<> quickOCRCapture();
    QCoro::Task<> pickScreenColorInteractive();
    QCoro::Task<> captureWindow(CaptureWindowInfo window);
    void rememberLastUsedCaptureTool(QuickCaptureTool tool);
    void setCaptureOutputAction(CaptureOutputAction action);
    // Suspends while the history and clipboard PNGs are encoded on the pool;
    // a download folder that can't be written is told in the status, never
    // waited on.
    // `alreadyCopied` skips the clipboard step for a caller that copied the
    // image itself. Logs one line of stage times per capture.
    QCoro::Task<> finalizeCapturedScreenshot(QImage image, QString title, std::optional<std::uint32_t> displayID,
                                             bool alreadyCopied = false);
    // The history entry made when `persistToHistory` asks for one and the
    // store took it; nothing otherwise.
    std::optional<QUuid> loadCapturedImage(const QImage& image, const QString& title, bool persistToHistory);
    void handleCaptureError(const std::exception& error);
    void deleteLastCapturedScreenshot();
    // The quick HUD's Trash: removes the capture on that slide, and nothing
    // else; clears the editor only while it still shows that capture.
    void deleteHUDSlideCapture(QUuid slide);
    void dropLiveZoomBookmark();

    // Download folder and focus.
    std::filesystem::path resolvedDownloadDirectoryURL() const;
    QCoro::Task<> chooseDownloadDirectory();
    // The file written, or nothing. Names are never reused: a second file in
    // the same second gets "-2", "-3"...; a folder that can't be written
    // gives nothing (no dialog) and is remembered for downloadFailureText.
    QCoro::Task<std::optional<std::filesystem::path>> saveImageToDownloadFolder(QImage image);
    // What a capture's status says of a failed save: the folder and the
    // reason the first time that folder fails, plain "Save failed" after.
    std::string downloadFailureText();
    // Copies on the pool under a hidden name, then gives it its final name.
    QCoro::Task<std::optional<std::filesystem::path>> copyRecordingToDownloadFolder(std::filesystem::path url);
    std::string downloadTimestamp() const;
    // Our window that was active when the running command began keeps the
    // focus. Otherwise focus goes back to the application the command's
    // overlay remembered (none for full screen and last region), else the
    // last other application that came to the front, else the topmost one.
    void restoreFocusToPreviousAppIfNeeded(bool allowAppHide);
    std::optional<FrontmostApp> topmostVisibleExternalApp();
    void resetScreenCapturePermissionAndOpenSettings();

    // Recording.
    QCoro::Task<> toggleRecording();
    QCoro::Task<> startRegionRecordingInteractive();
    QCoro::Task<> startRecording(std::optional<RecordingTarget> target = std::nullopt);
    void togglePauseRecording();
    // True when the recording was stored in the history.
    QCoro::Task<bool> stopRecording();

    // Editor preview, undo and annotation editing. Points and rectangles are
    // normalized to the whole uncropped image, origin top-left.
    void rebuildEditorPreview(bool scheduleAutoCopy);
    void undoLastAnnotation();
    void redoLastAnnotation();
    void addAnnotation(GlimraPoint start, GlimraPoint end, const std::vector<GlimraPoint>& freehandPoints);
    void selectAnnotation(GlimraPoint point);
    void moveSelectedAnnotation(double dx, double dy, bool commitAutoCopy);
    void updateSelectedAnnotationColor(const AnnotationColor& color);
    void updateSelectedAnnotationText(const QString& text);
    // Typing into a label just placed: the draft and that label's text, in
    // any mode (nothing more when `id` names no text annotation).
    void updateAnnotationText(QUuid id, const QString& text);
    void deleteSelectedAnnotation();
    void clearAnnotations();
    void applyCropRect(const QRectF& rect);
    // The size the editor canvas shows the image at; previews during a drag
    // or a burst of edits render at this size. An empty size renders them at
    // full size.
    void setEditorCanvasSize(QSize size);
    // For edits that come in bursts (a slider dragged, a field typed in): the
    // preview renders off the GUI thread at the canvas's size at most once per
    // frame, the newest state winning, and once more at full size when the
    // edits pause. Arms the automatic copy as rebuildEditorPreview does.
    void scheduleEditorPreviewRefresh(bool scheduleAutoCopy);
    // Whether renderedPreviewImage is the full-size picture of the latest
    // edits, not a preview still catching up with them.
    bool isEditorPreviewSettled() const;
    // Renders the full-size picture now when the preview is not settled.
    void settleEditorPreview();
    // The frame style the shown preview was rendered with: the editor's style
    // once the preview has caught up with the edits, an older one until then.
    BeautifyStyle shownEditorPreviewStyle() const;

    // Notices.
    void showToast(const QString& message, bool isError);
    void setActionBanner(const ActionFeedbackBanner& banner);

    // Image export, clipboard and sharing.
    QCoro::Task<> openMediaPanel();
    // A picture is read on the pool; a file that can't be opened (too large,
    // not a picture) is reported.
    QCoro::Task<> openDroppedMediaURL(std::filesystem::path url);
    // A dropped URL that is not a local file is refused.
    QCoro::Task<> openDroppedMediaURL(QUrl url);
    QCoro::Task<> exportCurrentImage();
    void copyRenderedImageToClipboard(std::optional<bool> includeBeautify = std::nullopt);
    void pasteImageFromClipboardIntoStudio();
    // True when the image reached the clipboard.
    bool copyCGImageToClipboard(const QImage& image, std::optional<ClipboardImageMode> modeOverride, bool updateHUD);
    void pinCurrentImageToScreen();
    void shareCurrentStudioMedia();

    // Image AI, OCR and privacy redaction.
    QCoro::Task<> runSmartPrivacyAutoRedact(bool autoCopy, bool updateQuickHUD);
    QCoro::Task<> runAIBackgroundCutout();
    QCoro::Task<> runAIUpscale2x();
    QCoro::Task<> runOCROnCurrentImage(bool copyToPasteboard, bool updateQuickHUD);
    void copyOCRText();
    // The last recognition without what the redactions now in the editor
    // cover: what the drawer shows and the copies take.
    OptionalOCRResult unredactedOCRResult() const;
    BarcodeList unredactedQRCodes() const;

    // Whether a recording or a live scrolling capture keeps our windows off
    // the screen; the studio asked for then brings them back first.
    bool ownWindowsKeptHidden() const { return ownWindowsHiddenForScrolling_ || isRecording_; }
    QCoro::Task<> showOwnWindowsOnRequest();

    // Scrolling stitch.
    QCoro::Task<> startLiveScrollingRegionCapture();
    QCoro::Task<> captureNextScrollRegionFrame();
    QCoro::Task<> finishLiveScrollingCapture();
    QCoro::Task<> runScrollingStitch(bool autoCopyToClipboard);
    QCoro::Task<> captureFrameForStitch();
    QCoro::Task<> importFramesForStitch();
    void addStitchFrameURLs(const std::vector<std::filesystem::path>& urls);
    void removeStitchFrame(QUuid id);
    void moveStitchFrame(QUuid id, int delta);
    void clearStitchFrames();
    void appendStitchFrame(const QImage& image, const QString& label);
    // A debug line per frame of a live scrolling capture, with its number.
    void logScrollingFrame();
    void openStitchedInEditor();

    // History.
    HistoryList filteredHistoryEntries() const;
    std::int64_t totalHistorySizeBytes() const;
    // Edit, Ctrl+V and pin read the entry's picture on the pool and report a
    // file that can't be opened.
    QCoro::Task<> openHistoryEntry(CaptureHistoryEntry entry);
    QCoro::Task<> copyHistoryEntryToClipboard(CaptureHistoryEntry entry);
    void shareHistoryEntry(const CaptureHistoryEntry& entry);
    QCoro::Task<> pinHistoryEntry(CaptureHistoryEntry entry);
    void revealHistoryEntry(const CaptureHistoryEntry& entry);
    void clearAllHistory();

    // Video loading, playback, keyframes and export.
    QCoro::Task<> loadVideoIntoStudio(std::filesystem::path url, ClickList autoClicks, KeystrokeList keystrokes);
    QCoro::Task<> refreshVideoPreviewFrame();
    void scheduleVideoPreviewRefresh();
    void toggleVideoPlayback();
    void seekVideo(double seconds);
    void generateKeyframesFromRecordedClicks();
    void addZoomKeyframe(GlimraPoint focusPoint);
    void setFocusPointFromPreviewClick(GlimraPoint point);
    void moveZoomKeyframe(QUuid id, double startTime);
    void deleteSelectedKeyframe();
    QCoro::Task<> exportCinematicMP4();
    QCoro::Task<> exportAnimatedGIF();
    QCoro::Task<> quickExportGIFToClipboard();
    // Stops a running MP4 or GIF export before the application quits; its
    // partial file is removed and no success is reported.
    void cancelVideoExportForQuit();

    // Recording and video: state beside the published properties.
    // The process activity held while recording.
    const RecordingActivity& recordingActivity() const;
    // The video stage's size in device pixels: playback composes at its
    // longer side, at most 1280, and is composed again after a change.
    void setVideoStageSize(QSize pixelSize);
    // End of recording and video additions.

signals:
    void modeChanged();
    void languageChanged();
    void preferencesChanged();
    void hasScreenRecordingPermissionChanged();
    void hasCameraPermissionChanged();
    void hasAccessibilityPermissionChanged();
    void codeSignatureStatusChanged();
    void launchAtLoginEnabledChanged();
    void availableDisplaysChanged();
    void availableWindowsChanged();
    void selectedDisplayIDChanged();
    void recordingConfigChanged();
    void isRecordingChanged();
    void isRecordingPausedChanged();
    void recordingElapsedChanged();
    void liveRecordingPreviewChanged();
    void recordedClicksChanged();
    void recordedKeystrokesChanged();
    void sourceImageChanged();
    void currentTitleChanged();
    void renderedPreviewImageChanged();
    void annotationsChanged();
    void redoStackChanged();
    void selectedToolChanged();
    void selectedColorChanged();
    void strokeWidthChanged();
    void blurIntensityChanged();
    void loupeMagnificationChanged();
    void textDraftChanged();
    void nextStepNumberChanged();
    void beautifyStyleChanged();
    void showBeautifyInEditorChanged();
    void isCropModeChanged();
    void isSelectModeChanged();
    void selectedAnnotationIDChanged();
    void cropRectChanged();
    void activeDragStartChanged();
    void activeDragCurrentChanged();
    void activeFreehandPointsChanged();
    void selectedExportFormatChanged();
    void exportQualityChanged();
    void isRunningImageAIChanged();
    void lastClipboardSummaryChanged();
    void lastExportedURLChanged();
    void actionBannerChanged();
    void ocrResultChanged();
    void detectedQRCodesChanged();
    void isOCRDrawerVisibleChanged();
    void isRunningOCRChanged();
    void videoURLChanged();
    void videoPlayerChanged();
    void isPlayingVideoChanged();
    void videoDurationChanged();
    void videoNaturalSizeChanged();
    void playheadTimeChanged();
    void videoPreviewImageChanged();
    void zoomKeyframesChanged();
    void selectedKeyframeIDChanged();
    void videoEditConfigChanged();
    void gifFPSChanged();
    void gifMaxWidthChanged();
    void isExportingVideoChanged();
    void exportProgressChanged();
    void lastVideoExportURLChanged();
    void stitchFramesChanged();
    // A live scrolling capture's "+ Capture" grab has landed or failed.
    void scrollFrameSettled();
    void stitchedImageChanged();
    void stitchedPreviewChanged();
    void detectedStitchStepsChanged();
    void untrustedStitchStepsChanged();
    void isStitchingChanged();
    void isStitchDropTargetedChanged();
    void historyEntriesChanged();
    void historySearchQueryChanged();
    void historyKindFilterChanged();
    void isStudioDropTargetedChanged();
    void toastMessageChanged();
    void toastIsErrorChanged();
    void showVersionLogsSheetChanged();
    void recordingPhaseChanged();
    void editorGenerationChanged();

private:
    static RecordingConfig initialRecordingConfig();
    static BeautifyStyle initialBeautifyStyle();
    static VideoEditConfig initialVideoEditConfig();
    template <typename T> static bool assign(T& field, const T& value) {
        if (field == value) return false;
        field = value;
        return true;
    }
    // Images count as changed when they are not the same shared image; a
    // pixel comparison of full-size frames would cost more than the repaint.
    static bool assign(QImage& field, const QImage& value) {
        if (field.cacheKey() == value.cacheKey()) return false;
        field = value;
        return true;
    }

    void setRecordingPhase(RecordingPhase phase);
    void bumpEditorGeneration();

    // Start-up steps that belong to the HUDs, hot keys and focus.
    void wireFloatingHUDCallbacks();
    void registerGlobalHotkeys();
    QCoro::Task<> handleSelectionOutcome(SmartSelectionOutcome outcome, bool forOCR);
    // Refreshes the targets, asks the region selector in `mode` and handles
    // its outcome; the OCR selection shows its hint.
    QCoro::Task<> selectAndHandle(OverlayInitialMode mode, bool forOCR);
    // The colour outcome of either overlay: text on the clipboard, sound,
    // toast. False when the clipboard refused the text.
    bool copyPickedColor(const std::string& hex);
    void playCaptureSoundIfEnabled();
    // Waits on the scheduler; a cancelled wait returns at once.
    QCoro::Task<> pause(std::chrono::milliseconds duration);
    // A capture command starts: forgets the last overlay's application and
    // notes which of our windows, if any, is active.
    void beginCaptureCommand();
    // The full-screen capture, with focus going to the overlay that led here.
    QCoro::Task<> captureDisplayAndFinalize();
    QCoro::Task<QImage> captureRegionOnPool(QRectF rect, std::uint32_t displayID, bool showsCursor);
    void deleteCapture(std::optional<QUuid> entryID, std::optional<std::filesystem::path> downloadedFile);
    // What the studio's toast tells, told as a desktop notification too
    // while the studio is not on the screen: a failure as urgent, a
    // confirmation at normal urgency.
    void notifyIfStudioHidden(const std::string& summary, const std::string& body, bool isError = true);
    // A quick text capture: stored, shown on its own HUD slide when the HUD
    // is asked for or the studio is not on the screen, then read and copied.
    QCoro::Task<> readTextFromQuickCapture(QImage image);
    // Quick HUD slides: each names its own capture. A stored capture's slide
    // is its history entry's id; one the history did not take gets an id of
    // its own, so it can never stand for another capture.
    QUuid rememberHUDSlide(std::optional<QUuid> entryID, OptionalPath downloadedFile);
    void showCaptureInHUD(QUuid slide, const QImage& image, const QString& title, const std::string& status,
                          bool statusIsError, OptionalPath dragFile, OptionalPath downloadedFile);
    void noteEditorShowsSlide(QUuid slide);
    bool editorShowsSlide(QUuid slide) const;
    // The HUD's shown slide is the capture in the editor, so statuses of
    // actions on the editor image belong on it.
    bool hudShowsEditorCapture() const;
    void applyCaptureBarOptions(const CaptureBarOptionsSnapshot& snapshot);
    void copyEditedImageFromHUD(bool beautified);
    void updateOwnWindowSnapshot();
    QCoro::Task<> presentScreenRecordingPermissionAlert();
    void detachVideoTimeObserver();

    // Recording callbacks: frames and levels arrive on the engine's threads
    // and reach the GUI thread through latest-wins slots.
    void beginRecordingClock();
    void endRecordingClock();
    void recordingPauseToggled();
    ScreenCaptureService::PreviewCallback makePreviewFrameCallback();
    ScreenCaptureService::AudioLevelCallback makeAudioLevelCallback();
    // A writer failure (a full disk) stops the recording at once.
    ScreenCaptureService::FailureCallback makeRecordingFailureCallback();
    // Files recordings a killed or failed writer left unfinished into the
    // history; with `announce`, a toast says so. True when there were any.
    QCoro::Task<bool> recoverInterruptedRecordings(bool announce);
    QCoro::Task<> recoverInterruptedRecordingsAtStart();
    // Reads the history on the pool, so a large or locked index never holds
    // the GUI thread, and shows it unless the list changed meanwhile.
    QCoro::Task<> loadHistoryOnPool();

    // Recording and video: helpers and state of their commands.
    static std::shared_ptr<RecordingControlState> makeRecordingControlState();
    static std::shared_ptr<VideoStudioState> makeVideoStudioState();
    void endAppActivity();
    QCoro::Task<bool> runStopRecording();
    // What the recording of `target` covers, in global points; nothing when
    // the target is not known.
    std::optional<RecordedArea> recordedArea(const RecordingTarget& target) const;
    QCoro::Task<> hideOwnWindowsForRecording();
    QCoro::Task<> showOwnWindowsAfterRecording();
    QCoro::Task<bool> deliverStoppedRecording(RecordingResult result);
    QCoro::Task<> startVideoPlayback(std::uint64_t ticket);
    QCoro::Task<> recomposeVideoPlayback(std::uint64_t ticket, std::uint64_t generation);
    // None when the compositor fails: the plain frames play.
    QCoro::Task<std::shared_ptr<const RealtimePlaybackComposition>> makePlaybackComposition(int dimension);
    QCoro::Task<> renderVideoPreview(std::uint64_t generation, double at);
    void releaseKeptMediaWhenQuiet();
    void handleVideoPlayerTick(double seconds);
    // Where the player stops by itself: the end of the trim range, unless it is tiny.
    std::optional<double> videoPlaybackEnd() const;
    // Moves the playing player's end with the trim range.
    void followVideoPlaybackEnd();
    void stopVideoPlaybackAt(double playhead);
    int videoPlaybackDimension() const;
    enum class VideoExportKind { mp4, gif, quickGIF };
    QCoro::Task<> runVideoExport(VideoExportKind kind, std::filesystem::path output);
    // True, with a toast, while an export runs.
    bool refuseSecondExport();
    std::shared_ptr<RecordingControlState> recordingControl_ = makeRecordingControlState();
    std::shared_ptr<VideoStudioState> videoStudio_ = makeVideoStudioState();
    // End of recording and video additions.

    // Editor rendering and the automatic copy after an edit.
    struct EditorPreviewJob;
    // What a preview render needs, taken on the GUI thread; an empty target
    // size renders at full size.
    EditorPreviewJob makeEditorPreviewJob(QSize targetSize);
    void publishEditorPreview(const EditorPreviewJob& job, const QImage& picture);
    void scheduleDragPreview();
    void schedulePreviewFrame();
    // Starts a render of the given size on the pool, or, while one of that
    // size is under way, queues one with the state at the time it ends.
    void requestEditorPreviewRender(bool fullSize);
    QCoro::Task<> runEditorPreviewRender(bool fullSize);
    void scheduleAutoCopyRenderedImage();
    QCoro::Task<> runAutoCopy(std::uint64_t ticket);

    // Export, clipboard and sharing.
    // The editor image as export, copy and pin see it; throws what the
    // renderer throws.
    static QImage renderEditorImage(const AnnotationAndBeautifyRenderer& renderer, const QImage& source,
                                    const AnnotationList& annotations, const OptionalRect& crop,
                                    const BeautifyStyle& style);
    BeautifyStyle editorBeautifyStyle(bool includeBeautify) const;
    double clipboardBackingScale() const;
    // What the video studio copies and shares: its video's last export, else the video.
    OptionalPath videoStudioMediaFile() const;
    QCoro::Task<> loadVideoFile(std::filesystem::path url, bool announce);
    // The picture of an opened file, decoded on the pool within the open cap
    // (glimra::decodePictureFile); null, with the error shown, when it can't be read.
    QCoro::Task<QImage> readPictureFile(std::filesystem::path file);
    // Reads the file, then shows it in the editor unless a newer open started
    // meanwhile; `loadedText` is the toast of a success.
    QCoro::Task<> openPictureFile(std::filesystem::path file, QString title, std::optional<std::string> loadedText);
    void pinImage(const QImage& image, const QString& title);
    void postActionBanner(std::string key, bool isRunning, bool isSuccess, std::string headline,
                          std::optional<std::string> detail = std::nullopt, std::vector<ActionStepRecord> steps = {});

    // Image AI and OCR.
    void beginImageAIRun();
    void endImageAIRun();
    // False, with a notice, when the editor image is not the one the run started from.
    bool stillOnEditorImage(quint64 generation);
    QCoro::Task<> runImageTransform(bool upscale);

    // Scrolling stitch.
    struct StitchOutcome {
        QImage image;
        bool copied = false;
        // Set when some seam found no clear match: the text the user was shown.
        std::optional<std::string> warning;
    };
    QCoro::Task<StitchOutcome> stitchQueuedFrames(bool autoCopyToClipboard, bool saveToHistory);

    GlimraServices services_;
    GlimraUIPorts ports_;

    StudioMode mode_ = StudioMode::screenshotEditor;
    VeskLanguage language_ = VeskLanguage::current();
    GlimraPreferences preferences_;
    bool hasScreenRecordingPermission_ = false;
    bool hasCameraPermission_ = false;
    bool hasAccessibilityPermission_ = false;
    VeskCodeSignatureStatus codeSignatureStatus_ = VeskCodeSignatureStatus::unknown();
    bool launchAtLoginEnabled_ = false;
    DisplayList availableDisplays_;
    WindowList availableWindows_;
    OptionalDisplayID selectedDisplayID_;
    RecordingConfig recordingConfig_ = initialRecordingConfig();
    bool isRecording_ = false;
    bool isRecordingPaused_ = false;
    double recordingElapsed_ = 0;
    QImage liveRecordingPreview_;
    ClickList recordedClicks_;
    KeystrokeList recordedKeystrokes_;
    QImage sourceImage_;
    QString currentTitle_;
    QImage renderedPreviewImage_;
    AnnotationList annotations_;
    AnnotationList redoStack_;
    AnnotationTool selectedTool_ = AnnotationTool::arrow;
    AnnotationColor selectedColor_ = AnnotationColor::crimson;
    double strokeWidth_ = 4;
    double blurIntensity_ = 16;
    double loupeMagnification_ = 2;
    QString textDraft_ = QStringLiteral("Note");
    qint64 nextStepNumber_ = 1;
    BeautifyStyle beautifyStyle_ = initialBeautifyStyle();
    bool showBeautifyInEditor_ = true;
    bool isCropMode_ = false;
    bool isSelectMode_ = false;
    OptionalUUID selectedAnnotationID_;
    OptionalRect cropRect_;
    OptionalPoint activeDragStart_;
    OptionalPoint activeDragCurrent_;
    PointList activeFreehandPoints_;
    VeskImageOutputFormat selectedExportFormat_ = VeskImageOutputFormat::png;
    double exportQuality_ = 0.92;
    bool isRunningImageAI_ = false;
    OptionalString lastClipboardSummary_;
    std::function<std::string(VeskLanguage)> lastClipboardSummaryText_;
    OptionalPath lastExportedURL_;
    OptionalBanner actionBanner_;
    OptionalOCRResult ocrResult_;
    BarcodeList detectedQRCodes_;
    bool isOCRDrawerVisible_ = false;
    bool isRunningOCR_ = false;
    OptionalPath videoURL_;
    VideoPlayerPointer videoPlayer_;
    bool isPlayingVideo_ = false;
    double videoDuration_ = 0;
    QSizeF videoNaturalSize_{0, 0};
    double playheadTime_ = 0;
    QImage videoPreviewImage_;
    KeyframeList zoomKeyframes_;
    OptionalUUID selectedKeyframeID_;
    VideoEditConfig videoEditConfig_ = initialVideoEditConfig();
    qint64 gifFPS_ = 15;
    qint64 gifMaxWidth_ = 800;
    bool isExportingVideo_ = false;
    double exportProgress_ = 0;
    OptionalPath lastVideoExportURL_;
    StitchFrameList stitchFrames_;
    QImage stitchedImage_;
    QImage stitchedPreview_;
    StepList detectedStitchSteps_;
    StepIndexList untrustedStitchSteps_;
    bool isStitching_ = false;
    bool isStitchDropTargeted_ = false;
    HistoryList historyEntries_;
    QString historySearchQuery_;
    HistoryKindFilter historyKindFilter_ = HistoryKindFilter::all;
    bool isStudioDropTargeted_ = false;
    OptionalString toastMessage_;
    bool toastIsError_ = false;
    bool showVersionLogsSheet_ = false;
    RecordingPhase recordingPhase_ = RecordingPhase::idle;
    quint64 editorGeneration_ = 0;
    // The latest picture open and history copy; an older one's result is dropped.
    quint64 pictureOpenSerial_ = 0;
    quint64 pictureCopySerial_ = 0;
    // Raised by every change of the history list and every load on the pool:
    // a load's result is shown only while it is still the latest.
    quint64 historySerial_ = 0;

    // Not published.
    std::optional<FrontmostApp> lastExternalFrontmostApp_;
    // What the overlay that served the latest capture command found in front.
    std::optional<FrontmostApp> overlayFrontmostApp_;
    // Our window that was active when the latest capture command began.
    std::optional<FrontmostApp> ownWindowAtCommandStart_;
    // How long the grab before the next finalisation took, for its timing line.
    double grabMilliseconds_ = 0;
    // The captures of the quick HUD's slides, newest last.
    struct HUDSlideCapture {
        QUuid slide;
        bool stored = false; // the slide's id is a history entry
        OptionalPath downloadedFile;
    };
    std::deque<HUDSlideCapture> hudSlides_;
    std::optional<QUuid> hudShownSlide_;
    // The slide whose capture the editor loaded, and the editor generation
    // it was loaded at; the editor shows it while the generation holds.
    struct EditorSlide {
        QUuid slide;
        quint64 generation = 0;
    };
    std::optional<EditorSlide> editorSlide_;
    // Our visible windows, read by the capturing thread to leave them out.
    struct OwnWindowSnapshot;
    std::shared_ptr<OwnWindowSnapshot> ownWindows_;
    // Zoom bookmarks dropped into the running recording.
    std::int64_t zoomBookmarkCount_ = 0;
    std::unique_ptr<platform::FrontmostObserver> activationObserver_;
    std::optional<QUuid> lastSavedHistoryEntryID_;
    OptionalPath lastDownloadedFileURL_;
    struct ScrollRegion {
        QRectF rect;
        std::uint32_t displayID = 0;
    };
    std::optional<ScrollRegion> activeScrollRegion_;
    // The region on the screen, in global points; none when its display is gone.
    std::optional<QRectF> scrollAreaOnScreen(const ScrollRegion& region) const;
    // Our windows are off the screen while the user scrolls the page under a
    // live scrolling capture (the studio would lie over it and take the
    // wheel); the pill alone shows. Back when it ends or is cancelled.
    QCoro::Task<> hideOwnWindowsForScrolling();
    QCoro::Task<> showOwnWindowsAfterScrolling();
    // Starts a live scrolling capture of `region`: after `settle` (an
    // overlay fading) our windows go off the screen, the first frame is taken
    // and the pill shows. When the frame cannot be taken, `tellFailure` says
    // why and our windows come back.
    QCoro::Task<> beginLiveScrollingCapture(ScrollRegion region, std::chrono::milliseconds settle,
                                            std::function<void(const std::exception&)> tellFailure);
    bool ownWindowsHiddenForScrolling_ = false;
    int scrollFramesInFlight_ = 0; // "+ Capture" grabs not yet landed
    std::unique_ptr<RecordingClock> recordingClock_;
    std::shared_ptr<LatestValueSlot<QImage>> previewSlot_;
    std::shared_ptr<LatestValueSlot<float>> audioLevelSlot_;
    std::shared_ptr<LatestValueSlot<std::string>> recordingFailureSlot_;
    // The download folder that failed last, until a save there works again.
    struct DownloadFailure {
        std::filesystem::path folder;
        std::string reason;
        bool told = false;
    };
    std::optional<DownloadFailure> downloadFailure_;
    platform::TimerHandle toastDismissTimer_;
    platform::TimerHandle autoCopyTimer_;
    std::uint64_t autoCopyTicket_ = 0;
    platform::TimerHandle dragPreviewTimer_;
    // The source scaled to the canvas for drag steps, reused while the
    // source and the canvas size stay the same.
    struct ScaledSource {
        qint64 sourceKey = 0;
        QSize targetSize;
        QImage image;
    };
    ScaledSource dragSource_;
    QSize editorCanvasSize_;
    // Preview renders off the GUI thread. Every render takes the next serial;
    // a picture is shown only when its serial is newer than the shown one's,
    // so a late result never replaces a newer one. `edits` counts the edits
    // of drags and bursts; the shown picture covers the edits up to its own
    // count.
    struct EditorPreviewState {
        std::uint64_t serial = 0;
        std::uint64_t shownSerial = 0;
        std::uint64_t edits = 0;
        std::uint64_t shownEdits = 0;
        bool shownFullSize = true;
        BeautifyStyle shownStyle = BeautifyStyle::none();
        // Index 0: at the canvas's size; 1: at full size. The edits the
        // latest render of each kind started with.
        bool running[2] = {false, false};
        bool queued[2] = {false, false};
        std::uint64_t startedEdits[2] = {0, 0};
        platform::TimerHandle settleTimer;
    };
    EditorPreviewState editorPreview_;

    // Image AI and OCR: runs under way, for the busy flags.
    int imageAIRuns_ = 0;
    int ocrRuns_ = 0;
};
