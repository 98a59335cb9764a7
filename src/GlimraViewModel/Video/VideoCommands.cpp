// Video loading, playback, zoom keyframes and video export. Built by the
// video studio work that follows; declared here so its views compile.

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

QCoro::Task<> GlimraStudioViewModel::loadVideoIntoStudio(std::filesystem::path, ClickList, KeystrokeList) {
    co_return;
}
QCoro::Task<> GlimraStudioViewModel::refreshVideoPreviewFrame() { co_return; }
void GlimraStudioViewModel::scheduleVideoPreviewRefresh() {}
void GlimraStudioViewModel::toggleVideoPlayback() {}
void GlimraStudioViewModel::seekVideo(double) {}
void GlimraStudioViewModel::detachVideoTimeObserver() {}
void GlimraStudioViewModel::generateKeyframesFromRecordedClicks() {}
void GlimraStudioViewModel::addZoomKeyframe(GlimraPoint) {}
void GlimraStudioViewModel::setFocusPointFromPreviewClick(GlimraPoint) {}
void GlimraStudioViewModel::moveZoomKeyframe(QUuid, double) {}
void GlimraStudioViewModel::deleteSelectedKeyframe() {}
QCoro::Task<> GlimraStudioViewModel::exportCinematicMP4() { co_return; }
QCoro::Task<> GlimraStudioViewModel::exportAnimatedGIF() { co_return; }
QCoro::Task<> GlimraStudioViewModel::quickExportGIFToClipboard() { co_return; }
void GlimraStudioViewModel::cancelVideoExportForQuit() {}
