#pragma once
// The floating panels the view model drives: the quick-capture HUD, the
// recording and scrolling pills, and pinned screenshots. Callbacks are filled
// once by the view model and called on the GUI thread. Implemented by the
// application's overlays.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QImage>
#include <QRectF>
#include <QUuid>

#include "GlimraCore/Model/CaptureSettings.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class QuickHUDPort {
public:
    virtual ~QuickHUDPort() = default;
    // Adds a slide named `slide` to the callbacks and shows the HUD; `stored`
    // is false when the history could not store the capture (nothing to
    // edit or trash), and `statusIsError` gives the status the failure look.
    virtual void show(QUuid slide, bool stored, QImage image, std::string title, std::string statusText,
                      bool statusIsError, std::optional<std::filesystem::path> dragFileURL,
                      std::optional<std::filesystem::path> downloadedFileURL, QuickHUDCorner corner,
                      double autoDismissSeconds, VeskLanguage language) = 0;
    virtual void updatePreview(QImage image, std::string statusText, bool isRunning, bool isError) = 0;
    virtual void updateStatus(std::string statusText, bool isRunning, bool isError) = 0;
    virtual void hide() = 0;
    // Whether the HUD is on the screen now.
    virtual bool isShown() const = 0;

    std::function<void()> onEditInStudio, onCopyRaw, onCopyBeautified, onSmartRedactAndCopy, onCopyOCR, onPinToScreen,
        onSaveAs;
    // The slide, its picture, title and downloaded file.
    std::function<void(QUuid, QImage, std::string, std::optional<std::filesystem::path>)> onSelectSlide;
    // The deleted slide.
    std::function<void(QUuid)> onDeleteCapture;
};

// What a recording covers on the screen, in global points (y down).
struct RecordedArea {
    QRectF frame;
    bool outlined = false; // the area is marked with an outline outside it

    bool operator==(const RecordedArea&) const = default;
};

class RecordingPillPort {
public:
    virtual ~RecordingPillPort() = default;
    // The pill goes where it is not in the recording of `area` (none: its
    // usual place), or nowhere when every place would be; whether it shows.
    virtual bool show(VeskLanguage language, std::optional<RecordedArea> area) = 0;
    virtual void hide() = 0;
    virtual void setElapsedSeconds(double seconds) = 0;
    virtual void setAudioLevel(float level) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setZoomBookmarkCount(std::int64_t count) = 0;

    std::function<void()> onTogglePause, onDropZoomBookmark, onStop;
};

class ScrollingPillPort {
public:
    virtual ~ScrollingPillPort() = default;
    // `area` is what the capture grabs, in global points (y down): the page
    // the user scrolls there must stay reachable, so the pill goes clear of
    // it where it can.
    virtual void show(VeskLanguage language, std::optional<QRectF> area) = 0;
    virtual void hide() = 0;
    virtual void setCapturedCount(std::int64_t count) = 0;
    virtual void setStitching(bool stitching) = 0;

    std::function<void()> onCaptureNextFrame, onFinishAndStitch, onCancel;
};

class PinsPort {
public:
    virtual ~PinsPort() = default;
    virtual void pin(QImage image, std::string title, VeskLanguage language, std::function<void()> onCopy,
                     std::function<void()> onEdit) = 0;
    virtual void closeAll() = 0;
};
