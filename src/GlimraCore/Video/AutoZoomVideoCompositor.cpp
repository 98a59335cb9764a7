// The compositor object, the preview snapshot and the realtime composition.

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace {

using namespace platform::media;

// Keeps the requested time short of the very end, where no further frame may follow: a 10 s
// recording is shown at 9.99 s at the latest.
constexpr double kEndMarginSeconds = 0.01;
// The still and the playback composition of one studio, and one more.
constexpr std::size_t kKeptPipelines = 3;
constexpr const char* kNoVisualTrack = "Video contains no visual track.";

// Translates media errors into GlimraError, the type the preview calls promise. A missing video
// stream gets a fixed text, other failures keep their own.
std::unique_ptr<VideoReader> openForPreview(const std::filesystem::path& source) {
    try {
        return std::make_unique<VideoReader>(source);
    } catch (const NoVideoStreamError&) {
        throw GlimraError::videoReadFailed(kNoVisualTrack);
    } catch (const MediaError& e) {
        throw GlimraError::videoReadFailed(e.what());
    }
}

// The frame on screen at `time`, or nothing when none can be read.
std::optional<DecodedVideoFrame> frameShownAt(VideoReader& reader, double time) {
    // The seek has to come first: the next decoded frame is then the one visible at `time`, not
    // the one that follows in the file.
    reader.seekToShownFrame(time);
    return reader.nextDecoded();
}

} // namespace

// The newest pipelines by their settings. A pipeline is immutable, so one
// handed out may compose on any thread while the cache drops it.
class AutoZoomVideoCompositor::PipelineCache {
public:
    // Holds what distinguishes the pipelines of one compositor. The backdrop renderer is left out
    // because it is the same for all pipelines in a cache; a setting added to the pipeline's
    // construction must be added here too.
    struct Key {
        QSizeF sourceSize;
        BeautifyStyle style;
        int maxDimension = 0;
        bool operator==(const Key&) const = default;
    };

    // A hit moves to the front and the others keep their order: with A, B, C kept, finding C
    // leaves C, A, B. Lookups therefore change the list and need the lock.
    std::shared_ptr<const BeautifyVideoFramePipeline> find(const Key& key) {
        const std::lock_guard lock(mutex_);
        const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
        if (it == entries_.end()) return nullptr;
        std::rotate(entries_.begin(), it, it + 1);
        return entries_.front().pipeline;
    }

    void clear() {
        // Declared before the lock, so it is destroyed after the mutex is released and other
        // threads don't wait while pipelines are torn down.
        std::deque<Entry> dropped;
        const std::lock_guard lock(mutex_);
        dropped.swap(entries_);
    }

    void keep(const Key& key, std::shared_ptr<const BeautifyVideoFramePipeline> pipeline) {
        const std::lock_guard lock(mutex_);
        // Two threads may have built the same pipeline; removing the older entry keeps keys
        // unique.
        std::erase_if(entries_, [&](const Entry& e) { return e.key == key; });
        entries_.push_front({key, std::move(pipeline)});
        // Drops the entry at the back, the one unused for longest. Holders of its shared pointer
        // can go on composing with it.
        if (entries_.size() > kKeptPipelines) entries_.resize(kKeptPipelines);
    }

private:
    struct Entry {
        Key key;
        std::shared_ptr<const BeautifyVideoFramePipeline> pipeline;
    };
    std::mutex mutex_;
    std::deque<Entry> entries_; // newest first
};

// One open reader of the latest still's file, lent to one still at a time.
// A file whose size or modification time changed is opened afresh.
class AutoZoomVideoCompositor::ReaderCache {
public:
    // Reader, path and stamp travel together so that giveBack() can record which state of the file
    // the reader belongs to. The stamp is empty when the file's size or time could not be read.
    struct Lent {
        std::unique_ptr<VideoReader> reader;
        std::filesystem::path source;
        std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>> stamp;
    };

    Lent take(const std::filesystem::path& source) {
        // The stamp is read before any new reader is opened. If the file changes in between, the
        // old stamp won't match at the next take() and the reader is not reused.
        Lent lent{nullptr, source, stampOf(source)};
        const std::lock_guard lock(mutex_);
        // The stamp must be present, since two empty optionals would compare equal.
        if (kept_.reader && lent.stamp && kept_.source == source && kept_.stamp == lent.stamp)
            lent.reader = std::move(kept_.reader);
        // Emptied on a miss as well, which closes a reader of another or changed file. A second
        // still arriving meanwhile finds nothing and opens its own reader.
        kept_ = {};
        return lent;
    }

    void clear() {
        // As in the pipeline cache, the old reader is closed only after the lock is released.
        Lent dropped;
        const std::lock_guard lock(mutex_);
        std::swap(dropped, kept_);
    }

    void giveBack(Lent lent) {
        // A lent entry whose reader was dropped, or whose file could not be stamped, is not kept.
        // Otherwise the last one returned replaces whatever is there.
        if (!lent.reader || !lent.stamp) return;
        const std::lock_guard lock(mutex_);
        kept_ = std::move(lent);
    }

private:
    static std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>>
    stampOf(const std::filesystem::path& file) {
        // The error_code overloads keep a missing file from throwing here; opening the reader then
        // reports the failure.
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (error) return std::nullopt;
        const auto modified = std::filesystem::last_write_time(file, error);
        if (error) return std::nullopt;
        return std::pair{size, modified};
    }

    std::mutex mutex_;
    Lent kept_;
};

// Both constructors create the caches, so the other methods use them without a null check. Copies
// of a compositor share them through the pointers.
AutoZoomVideoCompositor::AutoZoomVideoCompositor()
    : pipelines_(std::make_shared<PipelineCache>()), readers_(std::make_shared<ReaderCache>()) {}

AutoZoomVideoCompositor::AutoZoomVideoCompositor(BeautifyVideoFramePipeline::BackdropRenderer backdrop)
    : backdrop_(std::move(backdrop)), pipelines_(std::make_shared<PipelineCache>()),
      readers_(std::make_shared<ReaderCache>()) {}

std::shared_ptr<const BeautifyVideoFramePipeline>
AutoZoomVideoCompositor::pipelineFor(QSizeF sourceSize, const BeautifyStyle& style, int maxDimension) const {
    // The lookup and the later keep() lock separately, so a slow build doesn't block other
    // threads' lookups.
    const PipelineCache::Key key{sourceSize, style, maxDimension};
    if (auto kept = pipelines_->find(key)) return kept;
    // Built outside the lock: two threads missing at once both build, the later one is kept.
    auto pipeline =
        std::make_shared<const BeautifyVideoFramePipeline>(sourceSize, style, maxDimension, maxDimension, backdrop_);
    pipelines_->keep(key, pipeline);
    return pipeline;
}

void AutoZoomVideoCompositor::releaseKept() const {
    readers_->clear();
    pipelines_->clear();
}

AutoZoomVideoCompositor& AutoZoomVideoCompositor::shared() {
    // Created on first use; the language makes this initialisation happen once even when several
    // threads arrive together.
    static AutoZoomVideoCompositor compositor;
    return compositor;
}

QImage RealtimePlaybackComposition::compose(const QImage& sourceFrame, double time) const {
    return pipeline_->compose(sourceFrame, std::max(time, 0.0), overlays_);
}

QImage RealtimePlaybackComposition::compose(const DecodedVideoFrame& sourceFrame, double time) const {
    return pipeline_->compose(sourceFrame, std::max(time, 0.0), overlays_);
}

// Borrows the kept reader or opens one, decodes the frame at the clamped time, composes it and
// returns the reader. Any exception on the way destroys the borrowed reader instead of returning
// it, so the next still starts with a new one.
VideoPreviewSnapshot AutoZoomVideoCompositor::renderPreviewSnapshot(const std::filesystem::path& source, double at,
                                                                    const AutoZoomEdit& edit, bool showClickRipples,
                                                                    const AnnotationColor& rippleColor,
                                                                    bool showKeystrokeHUD, int maxDimension) const {
    // A still is drawn now and then, on any pool thread: each would keep a
    // full-size frame or two of scratch otherwise.
    const struct ScratchRelease {
        // Runs on every exit, exceptions included. Being declared first, it is destroyed last,
        // after the decoded frame and the reader.
        ~ScratchRelease() { DecodedVideoFrame::releaseThreadScratch(); }
    } scratchRelease;
    ReaderCache::Lent lent = readers_->take(source);
    if (!lent.reader) lent.reader = openForPreview(source);
    VideoReader* reader = lent.reader.get();
    // Kept as an own copy, because the reader may be closed below while the result still needs the
    // size.
    const VideoInfo info = reader->info();
    // An unknown or endless duration becomes 0, which also puts the still at time 0.
    const double duration = std::isfinite(info.durationSeconds) ? std::max(info.durationSeconds, 0.0) : 0.0;
    const double playhead = std::isnan(at) ? 0.0 : at;
    // With a 10 s recording, 12 becomes 9.99 and -1 becomes 0; a recording shorter than the margin
    // is shown at 0.
    const double time = std::min(std::max(duration - kEndMarginSeconds, 0.0), std::max(playhead, 0.0));

    std::optional<DecodedVideoFrame> frame;
    try {
        frame = frameShownAt(*reader, time);
    } catch (const MediaError&) {
        // A decoding error is treated like a missing frame, so both take the fallback.
        frame.reset();
    }
    if (!frame) {
        // Closes the failed reader before the file is opened again, and leaves nothing for
        // giveBack() to keep.
        lent.reader.reset();
        // The frame can't be read: fall back to the first one.
        try {
            std::unique_ptr<VideoReader> again = openForPreview(source);
            // No seek here: a newly opened reader delivers the first frame.
            frame = again->nextDecoded();
        } catch (const MediaError& e) {
            throw GlimraError::videoReadFailed(e.what());
        }
        if (!frame) throw GlimraError::videoReadFailed("The video has no frame to show.");
    }

    // Uses the size of the frame actually decoded. Scrubbing with the same style and bound
    // therefore finds the same pipeline again.
    const auto pipeline = pipelineFor(QSizeF(frame->size()), edit.beautifyStyle, maxDimension);
    const VideoOverlaySettings overlays{edit.keyframes,   edit.clickEvents, edit.keystrokeEvents,
                                        showClickRipples, rippleColor,      showKeystrokeHUD};
    QImage image;
    try {
        image = pipeline->compose(*frame, time, overlays);
    } catch (const MediaError&) {
        throw GlimraError::invalidImage();
    }
    // A null image counts as a failure just like a thrown error, so callers never receive an empty
    // still.
    if (image.isNull()) throw GlimraError::invalidImage();
    // Only a reader that delivered is lent again.
    readers_->giveBack(std::move(lent));
    return {image, duration, info.size};
}

std::shared_ptr<const RealtimePlaybackComposition>
AutoZoomVideoCompositor::makeRealtimePlaybackComposition(const std::filesystem::path& source, const AutoZoomEdit& edit,
                                                         bool showClickRipples, const AnnotationColor& rippleColor,
                                                         bool showKeystrokeHUD, int maxDimension) const {
    // This reader serves only to learn the size and is closed at the end of the statement; the
    // player supplies the frames to compose() itself.
    const QSize size = openForPreview(source)->info().size;
    // The pipeline comes from the same cache as the stills, so matching size, style and bound
    // share one.
    return std::make_shared<const RealtimePlaybackComposition>(
        pipelineFor(QSizeF(size), edit.beautifyStyle, maxDimension),
        VideoOverlaySettings{edit.keyframes, edit.clickEvents, edit.keystrokeEvents, showClickRipples, rippleColor,
                             showKeystrokeHUD});
}
