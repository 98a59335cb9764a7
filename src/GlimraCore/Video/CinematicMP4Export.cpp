// The MP4 export of AutoZoomVideoCompositor: decode, compose on helper
// threads, encode in order, carry audio over at normal speed.

#include <algorithm>
#include <cmath>
#include <limits>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/VideoExportSupport.hpp"
#include "Platform/Media/AudioReader.hpp"
#include "Platform/Media/MP4Writer.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"

namespace {

using namespace platform::media;
using glimra::video::ComposeWindow;
using glimra::video::mediaCall;
using glimra::video::PartFile;

// Lets a trim window of almost no length still read far enough to find a frame.
constexpr double kMinReadSeconds = 0.05;
// Full progress is held back until the finished file has been committed.
constexpr double kMaxProgressWhileEncoding = 0.98;
constexpr double kHEVCBitRateShare = 0.72;
constexpr double kNormalSpeedTolerance = 0.01;
// How far audio is written ahead of the latest video frame, so the two streams stay interleaved.
constexpr double kAudioLeadSeconds = 0.5;
constexpr double kFallbackFrameRate = 30;
constexpr int kAudioBitRate = 128'000;
constexpr const char* kEncoderPreset = "veryfast";

GlimraError readFailed(std::string detail) { return GlimraError::videoReadFailed(std::move(detail)); }
GlimraError writeFailed(std::string detail) { return GlimraError::videoWriteFailed(std::move(detail)); }

// Carries the first audio stream of the trim window over, shifted to start at 0.
class AudioCarrier {
public:
    // A null reader makes the carrier done from the start, so pump() does nothing and callers need
    // no check of their own.
    AudioCarrier(std::unique_ptr<AudioReader> reader, double start, double end)
        : reader_(std::move(reader)), start_(start), end_(end), done_(!reader_) {}

    bool active() const { return reader_ != nullptr; }

    // Writes audio until the output reaches `until` seconds (or the window ends).
    void pump(MP4Writer& writer, double until) {
        // Both times here are output times, counted from the trim start. Passing infinity drains
        // whatever is left of the window.
        while (!done_ && writtenUntil_ < until) {
            const std::optional<AudioChunk> chunk = mediaCall(readFailed, [&] { return reader_->next(); });
            if (!chunk) {
                done_ = true;
                break;
            }
            const auto rate = static_cast<double>(AudioReader::kSampleRate);
            std::size_t count = chunk->frameCount();
            std::size_t skip = 0;
            // Drops the samples before the trim start: with a start of 10 s, a chunk at 9.9 s
            // loses its first 0.1 s. The min lets a chunk that ends before the start be dropped
            // whole.
            if (chunk->timeSeconds < start_)
                skip = std::min(count, static_cast<std::size_t>(std::llround((start_ - chunk->timeSeconds) * rate)));
            const double first = chunk->timeSeconds + static_cast<double>(skip) / rate;
            std::size_t keep = count - skip;
            const double last = first + static_cast<double>(keep) / rate;
            // The inner min prevents the unsigned count from wrapping when the chunk lies entirely
            // past the end.
            if (last > end_) keep -= std::min(keep, static_cast<std::size_t>(std::llround((last - end_) * rate)));
            if (first >= end_) done_ = true;
            // Moves on to the next chunk instead of stopping, because an empty one may simply lie
            // before the trim start. Past the end, done_ is already set and the loop ends.
            if (keep == 0) continue;
            mediaCall(writeFailed, [&] {
                // Counts are in frames of all channels, while the buffer is indexed by single
                // samples, hence the multiplication.
                writer.writeAudio(chunk->samples.data() + skip * AudioReader::kChannels, keep, first - start_);
            });
            writtenUntil_ = first - start_ + static_cast<double>(keep) / rate;
        }
    }

private:
    std::unique_ptr<AudioReader> reader_;
    double start_;
    double end_;
    bool done_;
    double writtenUntil_ = 0;
};

std::unique_ptr<AudioReader> openAudio(const std::filesystem::path& source, double start) {
    // An audio stream that cannot be opened leaves the export silent, not failed.
    try {
        auto reader = std::make_unique<AudioReader>(source);
        if (!reader->hasAudio()) return nullptr;
        // Inside the try as well, so a failed seek also leaves the export without sound.
        if (start > 0) reader->seek(start);
        return reader;
    } catch (const MediaError&) {
        return nullptr;
    }
}

} // namespace

// Reads, encodes and reports progress on the calling thread, while the jobs handed to the compose
// window do the drawing and pixel conversion. Failures and cancellation leave by exception, before
// the part file is committed.
std::filesystem::path AutoZoomVideoCompositor::exportCinematicMP4(const std::filesystem::path& source,
                                                                  const std::filesystem::path& output,
                                                                  const AutoZoomEdit& edit,
                                                                  const VideoExportOptions& options,
                                                                  const ExportControl& control) const {
    // Fields may have been set without the constructor's clamps.
    if (std::isnan(options.playbackSpeed)) throw GlimraError::exportFailed("The playback speed is not a number.");
    // std::clamp would pass NaN through, so the check above has to come first.
    const double speed =
        std::clamp(options.playbackSpeed, VideoExportOptions::kMinPlaybackSpeed, VideoExportOptions::kMaxPlaybackSpeed);
    const int maxDimension = std::max(options.maxDimension, VideoExportOptions::kMinMaxDimension);
    const int bitRate = std::max(options.bitRate, VideoExportOptions::kMinBitRate);

    const std::unique_ptr<VideoReader> reader =
        mediaCall(readFailed, [&] { return std::make_unique<VideoReader>(source); });
    const VideoInfo info = reader->info();
    double duration = info.durationSeconds;
    if (std::isinf(duration) && !options.trimEnd) throw readFailed("The length of the source video is unknown.");
    if (std::isnan(duration)) duration = 0;
    const glimra::video::TrimWindow window =
        glimra::video::trimWindow(duration, options.trimStart, options.trimEnd, GlimraError::exportFailed);
    const double frameRate = info.frameRate > 0 ? info.frameRate : 0;
    // Serves progress alone. Speed is left out because it changes when frames are shown, not how
    // many are read: 30 fps over 10 s gives 300. The minimum of 1 avoids a division by zero.
    const int estimated =
        std::max(static_cast<int>(std::ceil(std::max(frameRate, 1.0) * std::max(window.length(), 0.1))), 1);

    std::unique_ptr<AudioReader> audioReader;
    // Samples are copied without stretching, so they would drift from the picture at any other
    // speed.
    if (options.includeAudio && std::abs(speed - 1) < kNormalSpeedTolerance && info.hasAudio)
        audioReader = openAudio(source, window.start);
    AudioCarrier audio(std::move(audioReader), window.start, window.end);

    const BeautifyVideoFramePipeline pipeline(QSizeF(info.size), edit.beautifyStyle, maxDimension, maxDimension,
                                              backdrop_);
    const VideoOverlaySettings overlays{edit.keyframes,           edit.clickEvents,    edit.keystrokeEvents,
                                        options.showClickRipples, options.rippleColor, options.showKeystrokeHUD};
    PartFile part(output, ".part.mp4");

    MP4WriterSettings settings;
    settings.size = pipeline.outputSize();
    settings.codec = options.codec == VideoExportCodec::hevc ? VideoCodec::hevc : VideoCodec::h264;
    settings.bitRate =
        options.codec == VideoExportCodec::hevc ? static_cast<std::int64_t>(bitRate * kHEVCBitRateShare) : bitRate;
    // The same frames pass in less or more time: 30 fps at double speed plays at 60.
    settings.frameRate = (frameRate > 0 ? frameRate : kFallbackFrameRate) * speed;
    // The writer takes its settings when it is created, so the audio has to be opened before this
    // point.
    settings.audio = audio.active();
    settings.audioBitRate = kAudioBitRate;
    settings.preset = kEncoderPreset;

    int written = 0;
    {
        // The enclosing block destroys the writer before the part file is committed.
        const std::unique_ptr<MP4Writer> writer =
            mediaCall(writeFailed, [&] { return std::make_unique<MP4Writer>(part.fd(), settings); });
        const auto writeFrame = [&](const MP4VideoFrame& frame, double outTime) {
            // A frame the writer did not take counts neither as written nor towards progress.
            if (!mediaCall(writeFailed, [&] { return writer->writeVideoFrame(frame, outTime); })) return;
            ++written;
            if (control.progress)
                control.progress({std::min(static_cast<double>(written) / estimated, kMaxProgressWhileEncoding),
                                  written, estimated});
            audio.pump(*writer, outTime + kAudioLeadSeconds);
        };

        if (window.start > 0) mediaCall(readFailed, [&] { reader->seekToShownFrame(window.start); });
        const double readUntil = window.start + std::max(window.length(), kMinReadSeconds);
        // Queued jobs hold references to the pipeline, the overlays and the writer. Declaring the
        // window after them means it is destroyed first, also when an exception unwinds.
        ComposeWindow<MP4VideoFrame, double> composing(glimra::video::composeDepth());
        std::int64_t lastTick = -1;
        for (;;) {
            if (control.isCancelled()) throw VideoExportCancelled();
            std::optional<DecodedVideoFrame> frame = mediaCall(readFailed, [&] { return reader->nextDecoded(); });
            if (!frame || frame->timeSeconds() >= readUntil) break;
            // The frame on screen at the trim start is shown from there.
            const double t = std::max(frame->timeSeconds(), window.start);
            // With a trim start of 5 s and double speed, a frame at 7 s is shown at 1 s.
            const double outTime = (t - window.start) / speed;
            // Frames that land on an already used tick of the 1/600 s clock are dropped before composing.
            const std::int64_t tick = std::llround(outTime * MP4Writer::kTimeScale);
            // Keeps output times strictly increasing. At high frame rates, 0.0100 s and 0.0105 s
            // both round to tick 6, and the second is dropped.
            if (tick <= lastTick) continue;
            lastTick = tick;
            composing.push(
                [&pipeline, &overlays, &writer, f = std::move(*frame), t] {
                    // Plain frames skip drawing: the crop goes straight into the encoder's format.
                    if (const auto crop = pipeline.directCrop(f.size(), std::max(t, 0.0), overlays))
                        if (auto direct =
                                mediaCall(writeFailed, [&] { return writer->prepareScaledVideoFrame(f, *crop); }))
                            return *direct;
                    const QImage composed =
                        mediaCall(readFailed, [&] { return pipeline.compose(f, std::max(t, 0.0), overlays); });
                    return mediaCall(writeFailed, [&] { return writer->prepareVideoFrame(composed); });
                },
                outTime);
            // Taking results out as soon as the window is full limits how many decoded frames are
            // held in memory.
            while (composing.full()) {
                auto [image, at] = composing.pop();
                writeFrame(image, at);
            }
        }
        // Reading has ended, but composed frames are still queued and must be written before the
        // file is finished.
        while (!composing.empty()) {
            if (control.isCancelled()) throw VideoExportCancelled();
            auto [image, at] = composing.pop();
            writeFrame(image, at);
        }
        // Writes the audio beyond the last video frame, up to the end of the window.
        audio.pump(*writer, std::numeric_limits<double>::infinity());
        // Called explicitly so that an error while closing the file is reported as a failed write.
        mediaCall(writeFailed, [&] { writer->finish(); });
    }
    if (written == 0) throw writeFailed("No video frames were written.");
    // The last chance to cancel; after the commit the export counts as done.
    if (control.isCancelled()) throw VideoExportCancelled();
    part.commit();
    // Passes the real count as the total too, since the estimate may have been off.
    if (control.progress) control.progress({1, written, written});
    return output;
}
