/*
 * Declares a widget that is driven by whole State snapshots and answers through Actions. Each
 * setState call decides the visible page, and content() tells which one it was. The accessors
 * return widgets that remain owned by the stage.
 */
#pragma once
// The preview card's content: the live frame of a running recording with its
// status and "+ Zoom Point"; else, without a video, a placeholder with the
// record and import buttons; else the player's frames while playing, the
// still frame that takes focus clicks, or a spinner while it is rendered.
// GUI thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "Glimra/VideoStudio/VideoStudioValues.hpp"
#include "GlimraCore/Model/Geometry.hpp"
#include "GlimraViewModel/Ports/VideoPlayerPort.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

class FocusPreview;
class QLabel;
class QStackedLayout;
class VeskGlassSymbolButton;
class VeskSpinner;
class VideoFrameView;

class VideoPreviewStage : public QWidget {
    Q_OBJECT
public:
    // The defaults describe an idle studio without a video, which is what the constructor applies
    // first.
    struct State {
        bool isRecording = false;
        bool isRecordingStarting = false;
        bool isRecordingPaused = false;
        double recordingElapsed = 0;
        QImage liveFrame;
        bool hasVideo = false;
        bool isPlaying = false;
        // May be null; then a playing video falls back to the still frame or the spinner.
        std::shared_ptr<VideoPlayerPort> player;
        QImage stillFrame;
        std::optional<GlimraPoint> focusMarker;
    };
    // Any of these may be left empty, in which case the input is dropped.
    struct Actions {
        std::function<void()> dropZoomBookmark;
        std::function<void()> recordFullScreen;
        std::function<void()> recordArea;
        std::function<void()> importMedia;
        std::function<void(GlimraPoint)> setFocusPoint;
        std::function<void(QSize)> setStagePixelSize;
    };

    VideoPreviewStage(VeskLanguage language, Actions actions, QWidget* parent = nullptr);

    // Replaces the previous snapshot completely, so the caller fills in all fields each time, not
    // just the changed ones.
    void setState(const State& state);
    glimra::videostudio::StageContent content() const { return content_; }

    QLabel* statusLabel() const { return status_; }
    QColor statusDotColour() const;
    QLabel* liveImage() const { return liveImage_; }
    VeskGlassSymbolButton* zoomPointButton() const { return zoomPoint_; }
    VeskGlassSymbolButton* recordFullScreenButton() const { return recordFull_; }
    VeskGlassSymbolButton* recordAreaButton() const { return recordArea_; }
    VeskGlassSymbolButton* importButton() const { return import_; }
    VideoFrameView* frameView() const { return frameView_; }
    FocusPreview* focusPreview() const { return focusPreview_; }
    VeskSpinner* spinner() const { return spinner_; }

private:
    QWidget* makeLivePane();
    QWidget* makePlaceholder();

    VeskLanguage language_;
    // The placeholder's click handlers point into this member, so it must not move or go away
    // before the stage does.
    Actions actions_;
    glimra::videostudio::StageContent content_ = glimra::videostudio::StageContent::placeholder;
    QStackedLayout* stack_;
    QWidget* live_;
    // Really a StatusDot, and liveImage_ a LiveFrameLabel; the source casts them back, so nothing
    // else may be stored here.
    QWidget* dot_;
    QLabel* status_;
    QLabel* liveImage_;
    VeskGlassSymbolButton* zoomPoint_;
    QWidget* placeholder_;
    VeskGlassSymbolButton* recordFull_;
    VeskGlassSymbolButton* recordArea_;
    VeskGlassSymbolButton* import_;
    VideoFrameView* frameView_;
    FocusPreview* focusPreview_;
    QWidget* spinnerPane_;
    VeskSpinner* spinner_;
};
