// The compositor object, the preview snapshot and the realtime composition.

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"

#include <algorithm>
#include <cmath>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace {

using namespace platform::media;

constexpr double kEndMarginSeconds = 0.01;
constexpr const char* kNoVisualTrack = "Video contains no visual track.";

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
    reader.seekToShownFrame(time);
    return reader.nextDecoded();
}

} // namespace

AutoZoomVideoCompositor::AutoZoomVideoCompositor(BeautifyVideoFramePipeline::BackdropRenderer backdrop)
    : backdrop_(std::move(backdrop)) {}

AutoZoomVideoCompositor& AutoZoomVideoCompositor::shared() {
    static AutoZoomVideoCompositor compositor;
    return compositor;
}

QImage RealtimePlaybackComposition::compose(const QImage& sourceFrame, double time) const {
    return pipeline_->compose(sourceFrame, std::max(time, 0.0), overlays_);
}

QImage RealtimePlaybackComposition::compose(const DecodedVideoFrame& sourceFrame, double time) const {
    return pipeline_->compose(sourceFrame, std::max(time, 0.0), overlays_);
}

VideoPreviewSnapshot AutoZoomVideoCompositor::renderPreviewSnapshot(const std::filesystem::path& source, double at,
                                                                    const AutoZoomEdit& edit, bool showClickRipples,
                                                                    const AnnotationColor& rippleColor,
                                                                    bool showKeystrokeHUD, int maxDimension) const {
    std::unique_ptr<VideoReader> reader = openForPreview(source);
    const VideoInfo info = reader->info();
    const double duration = std::isfinite(info.durationSeconds) ? std::max(info.durationSeconds, 0.0) : 0.0;
    const double playhead = std::isnan(at) ? 0.0 : at;
    const double time = std::min(std::max(duration - kEndMarginSeconds, 0.0), std::max(playhead, 0.0));

    std::optional<DecodedVideoFrame> frame;
    try {
        frame = frameShownAt(*reader, time);
    } catch (const MediaError&) {
        frame.reset();
    }
    if (!frame) {
        // The frame can't be read: fall back to the first one.
        try {
            std::unique_ptr<VideoReader> again = openForPreview(source);
            frame = again->nextDecoded();
        } catch (const MediaError& e) {
            throw GlimraError::videoReadFailed(e.what());
        }
        if (!frame) throw GlimraError::videoReadFailed("The video has no frame to show.");
    }

    const BeautifyVideoFramePipeline pipeline(QSizeF(frame->size()), edit.beautifyStyle, maxDimension, maxDimension,
                                              backdrop_);
    const VideoOverlaySettings overlays{edit.keyframes, edit.clickEvents, edit.keystrokeEvents,
                                        showClickRipples, rippleColor,     showKeystrokeHUD};
    QImage image;
    try {
        image = pipeline.compose(*frame, time, overlays);
    } catch (const MediaError&) {
        throw GlimraError::invalidImage();
    }
    if (image.isNull()) throw GlimraError::invalidImage();
    return {image, duration, info.size};
}

std::shared_ptr<const RealtimePlaybackComposition> AutoZoomVideoCompositor::makeRealtimePlaybackComposition(
    const std::filesystem::path& source, const AutoZoomEdit& edit, bool showClickRipples,
    const AnnotationColor& rippleColor, bool showKeystrokeHUD, int maxDimension) const {
    const QSize size = openForPreview(source)->info().size;
    auto pipeline = std::make_shared<const BeautifyVideoFramePipeline>(QSizeF(size), edit.beautifyStyle, maxDimension,
                                                                       maxDimension, backdrop_);
    return std::make_shared<const RealtimePlaybackComposition>(
        std::move(pipeline), VideoOverlaySettings{edit.keyframes, edit.clickEvents, edit.keystrokeEvents,
                                                  showClickRipples, rippleColor, showKeystrokeHUD});
}
