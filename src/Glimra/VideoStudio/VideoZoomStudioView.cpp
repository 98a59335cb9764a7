/*
 * Ties the studio's cards to the view model in both directions. The callbacks set up in build()
 * call into the view model, and its change signals run the refresh methods, which read the current
 * values afresh and hand a card its complete state. A card therefore follows the view model and
 * not its own last input. build() has to run before a refresh method does, since these use the
 * card pointers without a null check. The drag tracker is handed to the timeline card and read in
 * keyframesChanged().
 */
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Glimra/VideoStudio/AutoZoomTimelineCard.hpp"
#include "Glimra/VideoStudio/KeyframeEditorCard.hpp"
#include "Glimra/VideoStudio/RecordingSettingsCard.hpp"
#include "Glimra/VideoStudio/VideoBeautifySlot.hpp"
#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "Glimra/VideoStudio/VideoEffectsCard.hpp"
#include "Glimra/VideoStudio/VideoExportCard.hpp"
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"
#include "Glimra/VideoStudio/VideoSidePanel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

using namespace glimra::videostudio;
using VM = GlimraStudioViewModel;

// build() runs before the refresh slots are connected, so no signal can reach a null card pointer.
// The connections are made here and not in build() because they end at the page, which outlives
// each set of cards; repeating them on a rebuild would run each refresh twice per signal.
VideoZoomStudioView::VideoZoomStudioView(GlimraStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    // This outer layout lasts as long as the page; build() only swaps the one content widget
    // inside it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    build();

    // The cards take the language in their constructors, so a new language needs new cards; a
    // refresh would not change their texts.
    connect(&viewModel_, &VM::languageChanged, this, &VideoZoomStudioView::build);
    const auto on = [this](auto signal, void (VideoZoomStudioView::*slot)()) {
        connect(&viewModel_, signal, this, slot);
    };
    // A braced list has one element type, so the signals in one loop must share a signature. The
    // two keyframe signals belong here because the stage also marks the selected keyframe's focus
    // point.
    for (auto signal : {&VM::isRecordingChanged, &VM::isRecordingPausedChanged, &VM::recordingElapsedChanged,
                        &VM::liveRecordingPreviewChanged, &VM::videoURLChanged, &VM::isPlayingVideoChanged,
                        &VM::videoPlayerChanged, &VM::videoPreviewImageChanged, &VM::selectedKeyframeIDChanged,
                        &VM::recordingPhaseChanged, &VM::zoomKeyframesChanged})
        on(signal, &VideoZoomStudioView::refreshStage);
    for (auto signal : {&VM::videoURLChanged, &VM::isPlayingVideoChanged, &VM::playheadTimeChanged,
                        &VM::videoDurationChanged, &VM::videoEditConfigChanged, &VM::recordedClicksChanged,
                        &VM::zoomKeyframesChanged, &VM::selectedKeyframeIDChanged})
        on(signal, &VideoZoomStudioView::refreshTimeline);
    on(&VM::recordingConfigChanged, &VideoZoomStudioView::refreshRecording);
    for (auto signal : {&VM::recordedClicksChanged, &VM::recordedKeystrokesChanged, &VM::videoEditConfigChanged})
        on(signal, &VideoZoomStudioView::refreshEffects);
    // Before the card follows the list: the refresh depends on whether it was shown.
    on(&VM::zoomKeyframesChanged, &VideoZoomStudioView::keyframesChanged);
    // Qt calls directly connected slots in the order of connection, so this loop has to stay below
    // the keyframesChanged() connection. If a new list drops the selected keyframe while its id is
    // still set, the card is still shown when keyframesChanged() looks and hidden by
    // refreshKeyframe() right after.
    for (auto signal : {&VM::zoomKeyframesChanged, &VM::selectedKeyframeIDChanged, &VM::videoDurationChanged})
        on(signal, &VideoZoomStudioView::refreshKeyframe);
    for (auto signal : {&VM::videoEditConfigChanged, &VM::videoURLChanged, &VM::isExportingVideoChanged,
                        &VM::exportProgressChanged, &VM::gifFPSChanged})
        on(signal, &VideoZoomStudioView::refreshExport);
}

// Replaces the whole content with cards made for the current language, then runs each refresh
// once, because new cards have not yet received any values. The first call comes from the
// constructor, with content_ still null; later ones come from a language change.
void VideoZoomStudioView::build() {
    // A rebuild may cut off a pill drag whose end the old timeline card would have reported. A new
    // tracker drops that drag, so it cannot go on holding back the refresh in keyframesChanged().
    tracker_ = TimelineDragTracker();
    if (content_) {
        // Hiding and unparenting take the old cards off the page and out of its layout at once.
        // Their deletion waits for the event loop, so a handler of theirs that is still on the
        // call stack does not lose its object.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    const VeskLanguage language = viewModel_.language();
    content_ = new QWidget;
    auto* root = new QHBoxLayout(content_);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(14);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    VideoPreviewStage::Actions stageActions;
    stageActions.dropZoomBookmark = [this] { viewModel_.dropLiveZoomBookmark(); };
    // The work is handed to startDetached() and the callback returns; the stage learns how the
    // recording goes from the signals that run refreshStage().
    stageActions.recordFullScreen = [this] {
        platform::startDetached(viewModel_.startRecording(std::nullopt), "record-full-screen");
    };
    stageActions.recordArea = [this] {
        platform::startDetached(viewModel_.startRegionRecordingInteractive(), "record-area");
    };
    stageActions.importMedia = [this] { platform::startDetached(viewModel_.openMediaPanel(), "import-media"); };
    stageActions.setFocusPoint = [this](GlimraPoint point) { viewModel_.setFocusPointFromPreviewClick(point); };
    stageActions.setStagePixelSize = [this](QSize size) { viewModel_.setVideoStageSize(size); };
    stage_ = new VideoPreviewStage(language, std::move(stageActions));
    auto* previewCard = new VeskGlassCard(12, 16, stage_);
    previewCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    left->addWidget(previewCard, 1);

    AutoZoomTimelineCard::Actions timelineActions;
    timelineActions.togglePlayback = [this] { viewModel_.toggleVideoPlayback(); };
    timelineActions.seek = [this](double t) { viewModel_.seekVideo(t); };
    timelineActions.addZoom = [this] { viewModel_.addZoomKeyframe(GlimraPoint{0.5, 0.5}); };
    timelineActions.generateFromClicks = [this] { viewModel_.generateKeyframesFromRecordedClicks(); };
    timelineActions.setEditConfig = [this](const VideoEditConfig& c) { viewModel_.setVideoEditConfig(c); };
    timelineActions.select = [this](const QUuid& id) { viewModel_.setSelectedKeyframeID(id); };
    timelineActions.moveKeyframe = [this](const QUuid& id, double t) { viewModel_.moveZoomKeyframe(id, t); };
    // One drag can move a keyframe many times, and keyframesChanged() asks for no preview refresh
    // meanwhile; this call makes up for those.
    timelineActions.dragEnded = [this] { viewModel_.scheduleVideoPreviewRefresh(); };
    timeline_ = new AutoZoomTimelineCard(language, tracker_, std::move(timelineActions));
    auto* timelineCard = new VeskGlassCard(12, 14, timeline_);
    // The Maximum policy keeps this card from growing past its size hint, so spare height goes to
    // the preview card, which has the stretch factor.
    timelineCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    left->addWidget(timelineCard);
    // Until now `left` belonged to no widget; adding it here gives its cards content_ as their
    // parent, so the next rebuild deletes them with it.
    root->addLayout(left, 1);

    recording_ =
        new RecordingSettingsCard(language, [this](const RecordingConfig& c) { viewModel_.setRecordingConfig(c); });
    VideoEffectsCard::Actions effectsActions;
    // Starts from the view model's config at the time of the call, so only this one field changes
    // and edits made through other cards are kept. The other single-field callbacks below do the
    // same.
    effectsActions.setShowClickRipples = [this](bool on) {
        VideoEditConfig c = viewModel_.videoEditConfig();
        c.showClickRipples = on;
        viewModel_.setVideoEditConfig(c);
    };
    effectsActions.setShowKeystrokeHUD = [this](bool on) {
        VideoEditConfig c = viewModel_.videoEditConfig();
        c.showKeystrokeHUD = on;
        viewModel_.setVideoEditConfig(c);
    };
    effectsActions.refreshPreview = [this] { viewModel_.scheduleVideoPreviewRefresh(); };
    effects_ = new VideoEffectsCard(language, std::move(effectsActions));
    KeyframeEditorCard::Actions keyframeActions;
    // The selection is looked up when the edit arrives, and the edit works on a copy of the list.
    // If the keyframe has gone by then, the result is none and the list is not set at all.
    keyframeActions.editSelected = [this](const std::function<void(ZoomKeyframe&)>& edit) {
        if (auto edited = editSelectedKeyframe(viewModel_.zoomKeyframes(), viewModel_.selectedKeyframeID(), edit))
            viewModel_.setZoomKeyframes(*edited);
    };
    keyframeActions.deleteSelected = [this] { viewModel_.deleteSelectedKeyframe(); };
    keyframe_ = new KeyframeEditorCard(language, std::move(keyframeActions));
    VideoExportCard::Actions exportActions;
    exportActions.setCodec = [this](VideoExportCodec codec) {
        VideoEditConfig c = viewModel_.videoEditConfig();
        c.codec = codec;
        viewModel_.setVideoEditConfig(c);
    };
    exportActions.setMaxDimension = [this](std::int64_t dimension) {
        VideoEditConfig c = viewModel_.videoEditConfig();
        c.maxDimension = dimension;
        viewModel_.setVideoEditConfig(c);
    };
    exportActions.exportMP4 = [this] { platform::startDetached(viewModel_.exportCinematicMP4(), "export-mp4"); };
    exportActions.quickGIF = [this] { platform::startDetached(viewModel_.quickExportGIFToClipboard(), "quick-gif"); };
    exportActions.saveGIF = [this] { platform::startDetached(viewModel_.exportAnimatedGIF(), "export-gif"); };
    exportActions.copyVideoFile = [this] { viewModel_.copyRenderedImageToClipboard(std::nullopt); };
    export_ = new VideoExportCard(language, std::move(exportActions));
    // The beautify card is given the view model itself, so the page keeps no pointer to it and has
    // no refresh method for it.
    inspector_ = new VideoSidePanel(recording_, effects_, keyframe_, makeVideoBeautifyCard(viewModel_), export_);
    root->addWidget(inspector_);

    layout()->addWidget(content_);
    refreshStage();
    refreshTimeline();
    refreshRecording();
    refreshEffects();
    refreshKeyframe();
    refreshExport();
}

// The focus marker is set only when the selected id matches a keyframe. An id left over from a
// removed keyframe leaves the marker at its default.
void VideoZoomStudioView::refreshStage() {
    VideoPreviewStage::State s;
    s.isRecording = viewModel_.isRecording();
    s.isRecordingStarting = viewModel_.isRecordingStarting();
    s.isRecordingPaused = viewModel_.isRecordingPaused();
    s.recordingElapsed = viewModel_.recordingElapsed();
    s.liveFrame = viewModel_.liveRecordingPreview();
    s.hasVideo = viewModel_.videoURL().has_value();
    s.isPlaying = viewModel_.isPlayingVideo();
    s.player = viewModel_.videoPlayer();
    s.stillFrame = viewModel_.videoPreviewImage();
    const auto& keyframes = viewModel_.zoomKeyframes();
    if (const auto index = selectedKeyframeIndex(keyframes, viewModel_.selectedKeyframeID()))
        s.focusMarker = keyframes[*index].focusPoint;
    stage_->setState(s);
}

// Runs on each playhead change as well, and walks all clicks and keyframes each time, so work
// added here is repeated throughout playback. Of each click only the timestamp is passed on.
void VideoZoomStudioView::refreshTimeline() {
    AutoZoomTimelineCard::State s;
    s.hasVideo = viewModel_.videoURL().has_value();
    s.isPlaying = viewModel_.isPlayingVideo();
    s.playheadTime = viewModel_.playheadTime();
    s.videoDuration = viewModel_.videoDuration();
    s.editConfig = viewModel_.videoEditConfig();
    for (const RecordedClickEvent& click : viewModel_.recordedClicks()) s.clickTimes.push_back(click.timestamp);
    s.keyframes = viewModel_.zoomKeyframes();
    s.selectedID = viewModel_.selectedKeyframeID();
    timeline_->setState(s);
}

void VideoZoomStudioView::refreshRecording() { recording_->setConfig(viewModel_.recordingConfig()); }

// The values fill the state by position. The last two are both switches, so swapping them would
// still compile and show each under the other's name.
void VideoZoomStudioView::refreshEffects() {
    const VideoEditConfig& config = viewModel_.videoEditConfig();
    effects_->setState({viewModel_.recordedClicks().size(), viewModel_.recordedKeystrokes().size(),
                        config.showClickRipples, config.showKeystrokeHUD});
}

// The card is shown only while the selected id matches a keyframe; without a match it is hidden
// and keeps its last state. keyframesChanged() relies on this visibility.
void VideoZoomStudioView::refreshKeyframe() {
    const auto& keyframes = viewModel_.zoomKeyframes();
    const auto index = selectedKeyframeIndex(keyframes, viewModel_.selectedKeyframeID());
    keyframe_->setVisible(index.has_value());
    if (index) keyframe_->setState(keyframes[*index], viewModel_.videoDuration());
}

// Filled by position too, so the order here must follow the fields of the card's state.
void VideoZoomStudioView::refreshExport() {
    const VideoEditConfig& config = viewModel_.videoEditConfig();
    export_->setState({config.codec, config.maxDimension, viewModel_.videoURL().has_value(),
                       viewModel_.isExportingVideo(), viewModel_.exportProgress(), viewModel_.gifFPS()});
}

// isVisibleTo(this) tells whether the card would show if the page did, so the answer does not
// change while the page itself is hidden, as isVisible() would. When no keyframe was selected
// before the change, no refresh is asked for here.
void VideoZoomStudioView::keyframesChanged() {
    // A pill drag asks for its one refresh when it ends.
    if (keyframe_->isVisibleTo(this) && !tracker_.isDragging()) viewModel_.scheduleVideoPreviewRefresh();
}
