// Recording control and the callbacks that keep the studio and the recording
// pill alive while a recording runs.

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "GlimraViewModel/Recording/LatestValueSlot.hpp"
#include "GlimraViewModel/Recording/RecordingClock.hpp"

void GlimraStudioViewModel::beginRecordingClock() {
    setRecordingElapsed(0);
    recordingClock_->start();
}

void GlimraStudioViewModel::endRecordingClock() { recordingClock_->stop(); }

void GlimraStudioViewModel::recordingPauseToggled() { recordingClock_->markToggled(); }

ScreenCaptureService::PreviewCallback GlimraStudioViewModel::makePreviewFrameCallback() {
    if (previewSlot_) previewSlot_->close();
    previewSlot_ = std::make_shared<LatestValueSlot<QImage>>([this](QImage frame) { setLiveRecordingPreview(frame); });
    return [slot = previewSlot_](const QImage& frame) {
        // The engine reuses its frame buffers once the callback returns.
        slot->store(frame.copy());
    };
}

ScreenCaptureService::AudioLevelCallback GlimraStudioViewModel::makeAudioLevelCallback() {
    if (audioLevelSlot_) audioLevelSlot_->close();
    audioLevelSlot_ =
        std::make_shared<LatestValueSlot<float>>([this](float level) { ports_.recordingPill.setAudioLevel(level); });
    return [slot = audioLevelSlot_](float level) { slot->store(level); };
}

// Built by the recording-control work that follows; declared here so the
// views and menus compile against them.
QCoro::Task<> GlimraStudioViewModel::toggleRecording() { co_return; }
QCoro::Task<> GlimraStudioViewModel::startRegionRecordingInteractive() { co_return; }
QCoro::Task<> GlimraStudioViewModel::startRecording(std::optional<RecordingTarget>) { co_return; }
void GlimraStudioViewModel::togglePauseRecording() {}
QCoro::Task<bool> GlimraStudioViewModel::stopRecording() { co_return false; }
