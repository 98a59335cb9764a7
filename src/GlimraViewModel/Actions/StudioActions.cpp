// Image export, clipboard and sharing; image AI and OCR; the scrolling
// stitch; history actions. Built by the work that follows; declared here so
// the studio pages compile against them.

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

QCoro::Task<> GlimraStudioViewModel::openMediaPanel() { co_return; }
void GlimraStudioViewModel::openDroppedMediaURL(const std::filesystem::path&) {}
QCoro::Task<> GlimraStudioViewModel::exportCurrentImage() { co_return; }
void GlimraStudioViewModel::copyRenderedImageToClipboard(std::optional<bool>) {}
void GlimraStudioViewModel::pasteImageFromClipboardIntoStudio() {}
bool GlimraStudioViewModel::copyCGImageToClipboard(const QImage&, std::optional<ClipboardImageMode>, bool) {
    return false;
}
void GlimraStudioViewModel::pinCurrentImageToScreen() {}
void GlimraStudioViewModel::shareCurrentStudioMedia() {}

QCoro::Task<> GlimraStudioViewModel::runSmartPrivacyAutoRedact(bool, bool) { co_return; }
QCoro::Task<> GlimraStudioViewModel::runAIBackgroundCutout() { co_return; }
QCoro::Task<> GlimraStudioViewModel::runAIUpscale2x() { co_return; }
QCoro::Task<> GlimraStudioViewModel::runOCROnCurrentImage(bool, bool) { co_return; }
void GlimraStudioViewModel::copyOCRText() {}

QCoro::Task<> GlimraStudioViewModel::startLiveScrollingRegionCapture() { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureNextScrollRegionFrame() { co_return; }
QCoro::Task<> GlimraStudioViewModel::finishLiveScrollingCapture() { co_return; }
QCoro::Task<> GlimraStudioViewModel::runScrollingStitch(bool) { co_return; }
QCoro::Task<> GlimraStudioViewModel::captureFrameForStitch() { co_return; }
QCoro::Task<> GlimraStudioViewModel::importFramesForStitch() { co_return; }
void GlimraStudioViewModel::addStitchFrameURLs(const std::vector<std::filesystem::path>&) {}
void GlimraStudioViewModel::removeStitchFrame(QUuid) {}
void GlimraStudioViewModel::moveStitchFrame(QUuid, int) {}
void GlimraStudioViewModel::clearStitchFrames() {}
void GlimraStudioViewModel::appendStitchFrame(const QImage&, const QString&) {}
void GlimraStudioViewModel::openStitchedInEditor() {}

GlimraStudioViewModel::HistoryList GlimraStudioViewModel::filteredHistoryEntries() const { return {}; }
std::int64_t GlimraStudioViewModel::totalHistorySizeBytes() const { return 0; }
void GlimraStudioViewModel::openHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::copyHistoryEntryToClipboard(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::shareHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::pinHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::revealHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::clearAllHistory() {}
