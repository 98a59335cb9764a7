// Image export, clipboard and sharing; image AI and OCR; the scrolling
// stitch; history actions. Built by the work that follows; declared here so
// the studio pages compile against them.

#include "GlimraViewModel/GlimraStudioViewModel.hpp"

#include <algorithm>

// Answers most studio actions with bodies that do nothing, and computes two views of the history:
// the filtered list and the total size. The coroutines end at co_return without waiting, so a
// caller that awaits them goes straight on. Both history methods are const and work from
// historyEntries_ alone, so they are as current as the last time that list was set.
QCoro::Task<> GlimraStudioViewModel::openMediaPanel() { co_return; }
void GlimraStudioViewModel::openDroppedMediaURL(const std::filesystem::path&) {}
QCoro::Task<> GlimraStudioViewModel::exportCurrentImage() { co_return; }
void GlimraStudioViewModel::copyRenderedImageToClipboard(std::optional<bool>) {}
void GlimraStudioViewModel::pasteImageFromClipboardIntoStudio() {}
// False stands for "nothing was copied"; stitchQueuedFrames adds its paste hint only on true.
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

// Keeps the entries that pass both the kind filter and the search, in the order of
// historyEntries_. The search looks for the query anywhere in the title or the file name, without
// regard to case: " Cat " becomes "cat" and finds "My Cat.png".
GlimraStudioViewModel::HistoryList GlimraStudioViewModel::filteredHistoryEntries() const {
    // QString's case mapping is the same in every locale.
    const QString query = historySearchQuery_.trimmed().toLower();
    HistoryList result;
    for (const CaptureHistoryEntry& entry : historyEntries_) {
        // A filter value other than images or videos lets both kinds through.
        if (historyKindFilter_ == HistoryKindFilter::images && entry.kind() != CaptureMediaKind::image) continue;
        if (historyKindFilter_ == HistoryKindFilter::videos && entry.kind() != CaptureMediaKind::video) continue;
        // A query of nothing but spaces is empty after trimming and hides no entry.
        if (!query.isEmpty() && !QString::fromStdString(entry.title()).toLower().contains(query) &&
            !QString::fromStdString(entry.fileName()).toLower().contains(query)) {
            continue;
        }
        result.push_back(entry);
    }
    return result;
}

// Adds up the whole history, whatever filter or search is set, so the sum can exceed that of the
// entries listed.
std::int64_t GlimraStudioViewModel::totalHistorySizeBytes() const {
    std::int64_t total = 0;
    // A negative size counts as zero and cannot lower the sum: 500, -1 and 300 give 800. An empty
    // history gives 0.
    for (const CaptureHistoryEntry& entry : historyEntries_) total += std::max<std::int64_t>(entry.fileSizeBytes(), 0);
    return total;
}
void GlimraStudioViewModel::openHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::copyHistoryEntryToClipboard(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::shareHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::pinHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::revealHistoryEntry(const CaptureHistoryEntry&) {}
void GlimraStudioViewModel::clearAllHistory() {}
