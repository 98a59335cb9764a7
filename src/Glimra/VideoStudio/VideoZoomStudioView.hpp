#pragma once
// The video studio page: the preview card and the timeline card on the left,
// the inspector column on the right. Holds the view model and the timeline's
// drag tracker, made with the page; every card gets plain values and calls
// back into the view model. Rebuilt on a language change. GUI thread only.

#include <QWidget>

#include "Glimra/VideoStudio/TimelineDragTracker.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"

class AutoZoomTimelineCard;
class KeyframeEditorCard;
class RecordingSettingsCard;
class VideoEffectsCard;
class VideoExportCard;
class VideoSidePanel;
class VideoPreviewStage;

class VideoZoomStudioView : public QWidget {
    Q_OBJECT
public:
    explicit VideoZoomStudioView(GlimraStudioViewModel& viewModel, QWidget* parent = nullptr);

    VideoPreviewStage* stage() const { return stage_; }
    AutoZoomTimelineCard* timeline() const { return timeline_; }
    VideoSidePanel* inspector() const { return inspector_; }
    RecordingSettingsCard* recordingCard() const { return recording_; }
    VideoEffectsCard* effectsCard() const { return effects_; }
    KeyframeEditorCard* keyframeCard() const { return keyframe_; }
    VideoExportCard* exportCard() const { return export_; }
    const TimelineDragTracker& dragTracker() const { return tracker_; }

private:
    void build();
    void refreshStage();
    void refreshTimeline();
    void refreshRecording();
    void refreshEffects();
    void refreshKeyframe();
    void refreshExport();
    void keyframesChanged();

    GlimraStudioViewModel& viewModel_;
    TimelineDragTracker tracker_;
    QWidget* content_ = nullptr;
    VideoPreviewStage* stage_ = nullptr;
    AutoZoomTimelineCard* timeline_ = nullptr;
    VideoSidePanel* inspector_ = nullptr;
    RecordingSettingsCard* recording_ = nullptr;
    VideoEffectsCard* effects_ = nullptr;
    KeyframeEditorCard* keyframe_ = nullptr;
    VideoExportCard* export_ = nullptr;
};
