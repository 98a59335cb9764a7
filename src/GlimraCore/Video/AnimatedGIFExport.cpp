// The GIF export of AutoZoomVideoCompositor: sample the trim window at the GIF
// rate, compose on helper threads, and stream the frames into the GIF writer.

#include <algorithm>
#include <cmath>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/VideoExportSupport.hpp"
#include "Platform/Media/GIFWriter.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace {

using namespace platform::media;
using glimra::video::ComposeWindow;
using glimra::video::mediaCall;
using glimra::video::PartFile;

// An empty or very short trim range still reads this far past its start, so the frame on screen
// there can be taken.
constexpr double kMinReadSeconds = 0.05;
// A frame this little ahead of its due time counts as due. With a frame due at 0.100 s, one
// stamped 0.0999 s is taken instead of waiting for the next source frame.
constexpr double kSampleSlackSeconds = 0.004;
// Sampling runs ahead of composing and writing, so its progress stops here; 1 is reported only
// once the file is in place.
constexpr double kMaxProgressWhileSampling = 0.92;
constexpr double kCentisecondsPerSecond = 100;
// Viewers stretch shorter delays to a tenth of a second.
constexpr int kMinDelayCentiseconds = 2;

GlimraError gifFailed(std::string detail) { return GlimraError::gifExportFailed(std::move(detail)); }

// Delays follow the taken frames' own times on the output clock, rounded to
// centiseconds on a running total so that rounding never adds up.
class DelayClock {
public:
    explicit DelayClock(double speed) : speed_(speed) {}
    int delayBetween(double sourceFrom, double sourceTo) {
        // Times are rounded from the shared origin, not per delay. At speed 1, frames at 0, 1/15,
        // 2/15 and 3/15 s land on 0, 7, 13 and 20, giving delays of 7, 6 and 7; rounding each
        // delay alone would add up to 21.
        const auto at = [&](double t) { return std::llround((t - origin_) / speed_ * kCentisecondsPerSecond); };
        // The first call fixes the origin, so calls must come in frame order, each starting where
        // the last one ended.
        if (!started_) {
            origin_ = sourceFrom;
            started_ = true;
        }
        return static_cast<int>(std::max<long long>(at(sourceTo) - at(sourceFrom), kMinDelayCentiseconds));
    }

private:
    double speed_;
    double origin_ = 0;
    bool started_ = false;
};

} // namespace

// Decoded frames are thinned to the GIF rate, composed in a bounded window of jobs, and handed to
// the writer one frame late, because a frame's delay is known only when its successor's time is.
// The writer must be finished and destroyed before the part file is committed.
std::filesystem::path AutoZoomVideoCompositor::exportAnimatedGIF(const std::filesystem::path& source,
                                                                 const std::filesystem::path& output,
                                                                 const AutoZoomEdit& edit,
                                                                 const GIFExportOptions& options,
                                                                 const ExportControl& control) const {
    // Fields may have been set without the constructor's clamps.
    if (std::isnan(options.playbackSpeed)) throw gifFailed("The playback speed is not a number.");
    const int fps = std::clamp(options.fps, GIFExportOptions::kMinFps, GIFExportOptions::kMaxFps);
    const int maxWidth = std::max(options.maxWidth, GIFExportOptions::kMinMaxWidth);
    const int maxFrames = std::max(options.maxFrames, 1);
    // std::clamp passes NaN through unchanged, which is why that value is rejected before this
    // point.
    const double speed =
        std::clamp(options.playbackSpeed, VideoExportOptions::kMinPlaybackSpeed, VideoExportOptions::kMaxPlaybackSpeed);

    const std::unique_ptr<VideoReader> reader =
        mediaCall(gifFailed, [&] { return std::make_unique<VideoReader>(source); });
    const VideoInfo info = reader->info();
    double duration = info.durationSeconds;
    // An endless duration is acceptable only when the trim end bounds the range; NaN is treated as
    // a length of 0.
    if (std::isinf(duration) && !options.trimEnd) throw gifFailed("The length of the source video is unknown.");
    if (std::isnan(duration)) duration = 0;

    const BeautifyVideoFramePipeline pipeline(QSizeF(info.size), edit.beautifyStyle, maxWidth, maxWidth, backdrop_);
    const VideoOverlaySettings overlays{edit.keyframes,           edit.clickEvents,    edit.keystrokeEvents,
                                        options.showClickRipples, options.rippleColor, options.showKeystrokeHUD};
    PartFile part(output, ".part.gif");
    const glimra::video::TrimWindow window =
        glimra::video::trimWindow(duration, options.trimStart, options.trimEnd, gifFailed);

    // The sampling distance is in source seconds: at speed 2 and 10 fps a frame is taken every 0.2
    // s of the recording and shown for 0.1 s.
    const double step = speed / fps;
    // Serves the progress reports only. A 3 s range at speed 2 and 10 fps plans ceil(1.5 * 10) =
    // 15 frames, unless the cap is lower.
    const int planned =
        std::max(1, std::min(maxFrames, static_cast<int>(std::ceil(std::max(window.length() / speed, 0.1) * fps))));
    const double nominalDelaySeconds = step; // one GIF frame, in source seconds

    // Counts frames sent to composing; `written` lags behind by those still in the window and the
    // one held back.
    int taken = 0;
    int written = 0;
    GIFExportCoverage coverage;
    {
        // The writer uses the part file's descriptor, so it lives in this inner scope and is gone
        // before the commit below.
        const std::unique_ptr<GIFWriter> writer = mediaCall(gifFailed, [&] {
            return std::make_unique<GIFWriter>(
                part.fd(), GIFWriterSettings{pipeline.outputSize(), std::max(options.loopCount, 0)});
        });
        DelayClock clock(speed);
        QImage held; // the newest composed frame waits for the next one's time
        double heldTime = 0;
        // Writes the previously held frame with the delay up to `time`, then holds the new one.
        // The first call writes nothing, and a null image flushes the last frame.
        const auto handOver = [&](QImage image, double time) {
            if (!held.isNull()) {
                mediaCall(gifFailed, [&] { writer->addFrame(held, clock.delayBetween(heldTime, time)); });
                ++written;
            }
            held = std::move(image);
            heldTime = time;
        };

        if (window.start > 0) mediaCall(gifFailed, [&] { reader->seekToShownFrame(window.start); });
        const double readUntil = window.start + std::max(window.length(), kMinReadSeconds);
        ComposeWindow<QImage, double> composing(glimra::video::composeDepth());
        // Has no effect on the first frame, which is taken whatever its time.
        double next = 0;
        while (taken < maxFrames) {
            if (control.isCancelled()) throw VideoExportCancelled();
            std::optional<DecodedVideoFrame> frame = mediaCall(gifFailed, [&] { return reader->nextDecoded(); });
            // The end of the range is exclusive, and reaching the end of the stream is a normal
            // stop.
            if (!frame || frame->timeSeconds() >= readUntil) break;
            // The frame on screen at the trim start is shown from there.
            const double t = std::max(frame->timeSeconds(), window.start);
            // Frames that are not due cost only their decoding. At 10 fps and speed 1, a 30 fps
            // source has frame 0 taken, the next two skipped and the one at 0.1 s taken.
            if (taken > 0 && t + kSampleSlackSeconds < next) continue;
            // The job owns its decoded frame but refers to the pipeline and overlays, which are
            // declared outside this block and so outlive the window.
            composing.push([&pipeline, &overlays, f = std::move(*frame),
                            t] { return mediaCall(gifFailed, [&] { return pipeline.compose(f, t, overlays); }); },
                           t);
            ++taken;
            // Counted from the frame taken, not from a fixed grid, so a gap in the source is not
            // followed by a burst of frames catching up.
            next = t + step;
            if (control.progress)
                control.progress(
                    {std::min(static_cast<double>(taken) / planned, kMaxProgressWhileSampling), taken, planned});
            // Draining here limits how many frames are in flight, however long the recording is.
            while (composing.full()) {
                auto [image, at] = composing.pop();
                handOver(std::move(image), at);
            }
        }
        // Cut only when the sampling would have taken another frame of the range.
        bool cut = false;
        if (taken == maxFrames) {
            // Reading goes on after the cap, without composing, until a frame turns up that would
            // have been due or the range ends.
            while (std::optional<DecodedVideoFrame> more =
                       mediaCall(gifFailed, [&] { return reader->nextDecoded(); })) {
                if (control.isCancelled()) throw VideoExportCancelled();
                if (more->timeSeconds() >= readUntil) break;
                if (std::max(more->timeSeconds(), window.start) + kSampleSlackSeconds >= next) {
                    cut = true;
                    break;
                }
            }
        }
        coverage.cutAtFrameCap = cut;
        // The last frame covers one step. With a start of 2 s, a last frame at 11.9 s and a step
        // of 0.1 s, `next` is 12 and 10 s were kept.
        coverage.keptSeconds = cut ? std::clamp(next - window.start, 0.0, window.length()) : window.length();
        coverage.rangeSeconds = window.length();
        while (!composing.empty()) {
            if (control.isCancelled()) throw VideoExportCancelled();
            auto [image, at] = composing.pop();
            handOver(std::move(image), at);
        }
        if (taken == 0) throw gifFailed("No frames could be extracted for GIF export.");
        // The last frame has no successor, so it is shown for one nominal step. The null image
        // leaves nothing held.
        handOver(QImage(), heldTime + nominalDelaySeconds);
        try {
            writer->finish();
        } catch (const MediaError&) {
            throw gifFailed("Failed finalizing GIF file.");
        }
    }
    // Last point at which cancelling leaves the output untouched; the commit follows directly.
    if (control.isCancelled()) throw VideoExportCancelled();
    part.commit();
    if (control.progress) control.progress({1, written, written});
    coverage.frames = written;
    if (control.gifCoverage) control.gifCoverage(coverage);
    return output;
}
