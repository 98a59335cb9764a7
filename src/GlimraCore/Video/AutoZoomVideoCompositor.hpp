#pragma once
// Turns a screen recording into finished media through the auto-zoom frame
// pipeline: the cinematic MP4 export, the animated GIF export, the studio's
// preview snapshot and its realtime playback composition.
//
// Every operation is synchronous and may run on any thread, several at once;
// VideoExportJob runs an export on a named worker thread instead. The
// pipelines of the latest stills and playback compositions are kept (a
// scrub changes only the frame), so their backdrop and shadow are drawn once
// per source size, style and output bound; the reader of the latest still
// stays open for the next one while the file is unchanged, until
// releaseKept(). A still leaves no drawing buffers on its thread. Exports write
// a hidden ".part" file beside the output and rename it over the output only
// when it is complete; they can be cancelled through ExportControl.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QImage>
#include <QSize>

#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Model/RecordedInputEvents.hpp"
#include "GlimraCore/Model/ZoomKeyframe.hpp"
#include "GlimraCore/Video/BeautifyVideoFramePipeline.hpp"
#include "GlimraCore/Video/VideoExportOptions.hpp"

// Thrown by an export that was cancelled; the output is untouched and no
// ".part" file is left behind.
class VideoExportCancelled : public std::runtime_error {
public:
    VideoExportCancelled() : std::runtime_error("The export was cancelled.") {}
};

// What a GIF export kept of its range: it stops at its frame cap.
struct GIFExportCoverage {
    int frames = 0;             // written
    bool cutAtFrameCap = false; // the cap stopped it before the range's end
    double keptSeconds = 0;     // of the recording, from the range's start
    double rangeSeconds = 0;    // the trimmed range, seconds of the recording
};

// How the caller follows and stops an export. The callbacks run on the
// export's thread; a GIF export tells its coverage once its file is in place.
struct ExportControl {
    std::function<void(const CompositorProgress&)> progress;
    const std::atomic<bool>* cancelled = nullptr;
    std::function<void(const GIFExportCoverage&)> gifCoverage = {};

    bool isCancelled() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
};

// Everything the exporters draw from besides the source: the camera keyframes,
// the recorded input events and the frame style.
struct AutoZoomEdit {
    std::vector<ZoomKeyframe> keyframes;
    BeautifyStyle beautifyStyle;
    std::vector<RecordedClickEvent> clickEvents;
    std::vector<RecordedKeystrokeEvent> keystrokeEvents;
};

struct VideoPreviewSnapshot {
    QImage previewImage; // the composed frame, the pipeline's output size
    double duration = 0; // seconds, at least 0
    QSize naturalSize;   // as displayed (a rotated recording reports its turned size)
};

// Composes frames for the studio's player with the settings it was made with.
// Immutable: compose() may run on several rendering threads at once.
class RealtimePlaybackComposition {
public:
    RealtimePlaybackComposition(std::shared_ptr<const BeautifyVideoFramePipeline> pipeline,
                                VideoOverlaySettings overlays)
        : pipeline_(std::move(pipeline)), overlays_(std::move(overlays)) {}

    // The pipeline's even output size.
    QSize renderSize() const { return pipeline_->outputSize(); }
    // The frame shown at `time` seconds of the recording (negative counts as 0).
    QImage compose(const QImage& sourceFrame, double time) const;
    QImage compose(const platform::media::DecodedVideoFrame& sourceFrame, double time) const;

private:
    std::shared_ptr<const BeautifyVideoFramePipeline> pipeline_;
    VideoOverlaySettings overlays_;
};

class AutoZoomVideoCompositor {
public:
    AutoZoomVideoCompositor();
    // A compositor that draws beautify backdrops with `backdrop`.
    explicit AutoZoomVideoCompositor(BeautifyVideoFramePipeline::BackdropRenderer backdrop);

    static AutoZoomVideoCompositor& shared();

    // Re-encodes the trimmed stretch at the given speed into an MP4 (H.264 High
    // or HEVC tagged hvc1); audio is kept only at normal speed. Returns the
    // output path. Throws GlimraError, VideoExportCancelled or the file
    // system's error.
    std::filesystem::path exportCinematicMP4(const std::filesystem::path& source, const std::filesystem::path& output,
                                             const AutoZoomEdit& edit, const VideoExportOptions& options,
                                             const ExportControl& control = {}) const;

    // Samples the trimmed stretch at the GIF rate and writes a looping GIF,
    // frame by frame. Throws GlimraError, VideoExportCancelled or the file
    // system's error.
    std::filesystem::path exportAnimatedGIF(const std::filesystem::path& source, const std::filesystem::path& output,
                                            const AutoZoomEdit& edit, const GIFExportOptions& options,
                                            const ExportControl& control = {}) const;

    // The composed frame at `at` seconds (clamped to the recording); when that
    // frame cannot be decoded, the first frame composed with the overlays of
    // `at`. Throws GlimraError.
    VideoPreviewSnapshot renderPreviewSnapshot(const std::filesystem::path& source, double at, const AutoZoomEdit& edit,
                                               bool showClickRipples, const AnnotationColor& rippleColor,
                                               bool showKeystrokeHUD, int maxDimension) const;

    // A composition for playing the recording with the edit applied. Throws
    // GlimraError.
    std::shared_ptr<const RealtimePlaybackComposition>
    makeRealtimePlaybackComposition(const std::filesystem::path& source, const AutoZoomEdit& edit,
                                    bool showClickRipples, const AnnotationColor& rippleColor, bool showKeystrokeHUD,
                                    int maxDimension) const;

    // Lets go of the kept pipelines and the still's open reader (its decoder
    // and frame pool): for a studio that shows another video or nothing new.
    void releaseKept() const;

    // The hidden file an export writes first: "." + the output's name + "." +
    // six upper-case hexadecimal digits + `suffix` (".part.mp4", ".part.gif").
    static std::filesystem::path temporaryPath(const std::filesystem::path& output, const std::string& suffix);

private:
    class PipelineCache;
    class ReaderCache;
    // The pipeline for these settings: a kept one, or a new one kept from now on.
    std::shared_ptr<const BeautifyVideoFramePipeline> pipelineFor(QSizeF sourceSize, const BeautifyStyle& style,
                                                                  int maxDimension) const;

    BeautifyVideoFramePipeline::BackdropRenderer backdrop_;
    std::shared_ptr<PipelineCache> pipelines_;
    std::shared_ptr<ReaderCache> readers_;
};
