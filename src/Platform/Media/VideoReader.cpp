#include "Platform/Media/VideoReader.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QTransform>

#include "Platform/Media/DecodedVideoFramePixels.hpp"
#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/JPEGFrameCheck.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/ScalerPicture.hpp"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

namespace platform::media {
using namespace detail;

namespace {

// Half a frame at 600 fps: frames this close before a seek target still count.
constexpr double kSeekToleranceSeconds = 0.0008;
// Edit lists may hide a few indexed frames at the start of a file.
constexpr std::int64_t kMissingFramesTolerated = 2;
// Seeks go by decode time; a frame shown at the target may sit this many
// frames before the key frame found for it (B-frame reordering).
constexpr double kReorderFrames = 4;
constexpr double kReorderFallbackSeconds = 0.2;

std::atomic<int> openReaders{0};

int displayRotation(const AVStream* stream) {
    const auto* matrix =
        reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix) return 0;
    const double angle = av_display_rotation_get(matrix);
    if (std::isnan(angle)) return 0;
    // The matrix stores a counter-clockwise angle; displaying needs the clockwise turn.
    int clockwise = static_cast<int>(std::lround(-angle)) % 360;
    if (clockwise < 0) clockwise += 360;
    return ((clockwise + 45) / 90 % 4) * 90;
}

std::string fourcc(std::uint32_t tag) {
    if (tag == 0) return {};
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
    return text;
}

} // namespace

struct VideoReader::Impl {
    Impl() { ++openReaders; }
    ~Impl() { --openReaders; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    InputPtr input;
    CodecPtr decoder;
    PacketPtr packet = makePacket();
    FramePtr frame = makeFrame();
    SwsPtr scaler;
    ScalerPicture converted;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    VideoInfo info;
    QSize maximumSize;
    double skipBefore = -1;
    double shownAt = 0;
    bool keepShown = false;       // seekToShownFrame: hold the newest frame before the target
    bool seekKeepsShown = false;  // the same, for the whole of the last seek
    double latestSentBefore = -1; // the latest frame time sent since the seek that lies before its target
    FramePtr held = makeFrame();  // that frame, while one is held
    bool holding = false;
    FramePtr queued = makeFrame(); // a frame to hand out after the held one
    bool hasQueued = false;
    bool flushing = false;
    bool finished = false;
    std::int64_t framesDecoded = 0; // since the start or the last seek, at or after its target
    std::int64_t framesInIndex = 0; // the index's frames from the same point on

    // A file cut short still demuxes cleanly up to the cut; its index knows better.
    void checkComplete() const {
        if (framesInIndex > 0 && framesDecoded + kMissingFramesTolerated < framesInIndex)
            throw MediaError("The video is damaged part-way through.");
    }

    // Index entries decoding from `target` on (stream time base) must deliver.
    // Entries carry decode times, which never exceed presentation times, so
    // this never counts more frames than the decoder shows.
    std::int64_t indexedFramesFrom(std::int64_t target) const {
        AVStream* stream = input->streams[streamIndex];
        const int count = avformat_index_get_entries_count(stream);
        std::int64_t frames = 0;
        for (int i = 0; i < count; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
            if (entry && !(entry->flags & AVINDEX_DISCARD_FRAME) && entry->timestamp >= target) ++frames;
        }
        return frames;
    }

    // The next decoded frame at or after the seek target (or the one shown
    // at it), still in `frame`.
    bool advance() {
        if (hasQueued) {
            hasQueued = false;
            av_frame_move_ref(frame.get(), queued.get());
            ++framesDecoded;
            return true;
        }
        while (!finished) {
            if (!receive()) {
                if (finished) break;
                if (flushing) {
                    finished = true;
                    break;
                }
                feed();
                continue;
            }
            if (frameTime() < skipBefore) {
                if (keepShown) {
                    av_frame_unref(held.get());
                    av_frame_move_ref(held.get(), frame.get());
                    holding = true;
                } else {
                    av_frame_unref(frame.get());
                }
                continue;
            }
            keepShown = false;
            if (holding) {
                holding = false;
                if (frameTime() > shownAt + kSeekToleranceSeconds) {
                    // The held frame is still on screen at the target.
                    av_frame_move_ref(queued.get(), frame.get());
                    hasQueued = true;
                    av_frame_move_ref(frame.get(), held.get());
                } else {
                    av_frame_unref(held.get());
                }
            }
            ++framesDecoded;
            return true;
        }
        checkComplete();
        if (holding) {
            // A target past the last frame shows the last frame.
            holding = false;
            keepShown = false;
            av_frame_move_ref(frame.get(), held.get());
            ++framesDecoded;
            return true;
        }
        return false;
    }

    double frameTime() const {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) pts = frame->pts;
        return pts == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(pts) * av_q2d(timeBase);
    }

    QSize outputStoredSize() const {
        // The size of a stored (unrotated) frame after scaling.
        if (maximumSize.isEmpty()) return info.codedSize;
        QSize displayed = info.size.scaled(maximumSize, Qt::KeepAspectRatio);
        displayed = displayed.boundedTo(info.size);
        displayed = QSize(std::max(1, displayed.width()), std::max(1, displayed.height()));
        return info.rotationDegrees % 180 == 0 ? displayed : displayed.transposed();
    }

    QImage convert(const AVFrame* source) {
        const QSize out = outputStoredSize();
        scaler.reset(sws_getCachedContext(scaler.release(), source->width, source->height,
                                          static_cast<AVPixelFormat>(source->format), out.width(), out.height(),
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler) throw MediaError("Cannot convert this video's pixel format");
        const int space = source->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
        sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(space), source->color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(space), 1, 0, 1 << 16, 1 << 16);
        converted.allocate(AV_PIX_FMT_RGBA, out.width(), out.height());
        sws_scale(scaler.get(), source->data, source->linesize, 0, source->height, converted.data(),
                  converted.linesize());
        QImage image = converted.toImage(false);
        if (info.rotationDegrees != 0) image = image.transformed(QTransform().rotate(info.rotationDegrees));
        return image;
    }

    // Returns true and fills `frame` when the decoder has one ready.
    bool receive() {
        const int rc = avcodec_receive_frame(decoder.get(), frame.get());
        if (rc == 0) return true;
        if (rc == AVERROR(EAGAIN)) return false;
        if (rc == AVERROR_EOF) {
            finished = true;
            return false;
        }
        throw MediaError("Cannot decode the video: " + errorText(rc));
    }

    // Decodes from the key frame at or before `from`; frames before `target`
    // are skipped, or the newest of them kept when `keepShownFrame`.
    void seekTo(double from, double target, bool keepShownFrame) {
        const auto at = static_cast<int64_t>(std::floor(std::max(from, 0.0) / av_q2d(timeBase)));
        if (av_seek_frame(input.get(), streamIndex, at, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(input.get(), streamIndex, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder.get());
        av_frame_unref(held.get());
        av_frame_unref(queued.get());
        holding = false;
        hasQueued = false;
        keepShown = keepShownFrame;
        seekKeepsShown = keepShownFrame;
        latestSentBefore = -1;
        shownAt = target;
        flushing = false;
        finished = false;
        skipBefore = target - kSeekToleranceSeconds;
        framesDecoded = 0;
        framesInIndex = indexedFramesFrom(static_cast<int64_t>(std::floor(skipBefore / av_q2d(timeBase))));
    }

    // Whether the decoder may leave out the packet's frame should no other
    // frame refer to it: a frame before the target is never handed out, and
    // is not the one on screen at the target once a later one before the
    // target has been sent (that one is never left out itself, being the
    // latest when sent).
    bool mayDropUnreferenced(const AVPacket* p) {
        if (p->pts == AV_NOPTS_VALUE) return false;
        const double time = static_cast<double>(p->pts) * av_q2d(timeBase);
        if (time >= skipBefore) return false;
        const bool superseded = !seekKeepsShown || time < latestSentBefore;
        latestSentBefore = std::max(latestSentBefore, time);
        return superseded;
    }

    void feed() {
        for (;;) {
            const int rc = av_read_frame(input.get(), packet.get());
            if (rc == AVERROR_EOF) {
                flushing = true;
                avcodec_send_packet(decoder.get(), nullptr);
                return;
            }
            if (rc < 0) throw MediaError("Cannot read the video: " + errorText(rc));
            if (packet->stream_index != streamIndex) {
                av_packet_unref(packet.get());
                continue;
            }
            if (packet->flags & AV_PKT_FLAG_CORRUPT) {
                av_packet_unref(packet.get());
                throw MediaError("The video is damaged part-way through.");
            }
            try {
                refuseFrameOfTooManyScans(decoder->codec_id, *packet);
            } catch (const MediaError&) {
                av_packet_unref(packet.get());
                throw;
            }
            // Decoding only the frames needed makes seeks into a long group of pictures cheaper.
            decoder->skip_frame = mayDropUnreferenced(packet.get()) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) throw MediaError("Cannot decode the video: " + errorText(sent));
            return;
        }
    }
};

VideoReader::VideoReader(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->input = openInput(file.string());
    const int index = av_find_best_stream(impl_->input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) throw NoVideoStreamError();
    impl_->streamIndex = index;
    AVStream* stream = impl_->input->streams[index];
    impl_->timeBase = stream->time_base;
    impl_->decoder = openDecoder(stream);

    VideoInfo& info = impl_->info;
    info.codedSize = QSize(stream->codecpar->width, stream->codecpar->height);
    info.rotationDegrees = displayRotation(stream);
    info.size = info.rotationDegrees % 180 == 0 ? info.codedSize : info.codedSize.transposed();
    const AVRational rate = av_guess_frame_rate(impl_->input.get(), stream, nullptr);
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    if (impl_->input->duration != AV_NOPTS_VALUE)
        info.durationSeconds = static_cast<double>(impl_->input->duration) / AV_TIME_BASE;
    else if (stream->duration != AV_NOPTS_VALUE)
        info.durationSeconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    info.hasAudio = av_find_best_stream(impl_->input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    info.codecName = avcodec_get_name(stream->codecpar->codec_id);
    info.profile = stream->codecpar->profile;
    info.codecTag = fourcc(stream->codecpar->codec_tag);
    impl_->framesInIndex = stream->nb_frames;
}

VideoReader::~VideoReader() = default;

int VideoReader::openCount() { return openReaders.load(); }

const VideoInfo& VideoReader::info() const { return impl_->info; }

void VideoReader::setMaximumSize(QSize size) { impl_->maximumSize = size; }

void VideoReader::seek(double seconds) { impl_->seekTo(seconds, seconds, false); }

void VideoReader::seekToShownFrame(double seconds) {
    const double rate = impl_->info.frameRate;
    const double lookBehind = rate > 0 ? kReorderFrames / rate : kReorderFallbackSeconds;
    impl_->seekTo(seconds - lookBehind, seconds, true);
}

std::optional<VideoFrame> VideoReader::next() {
    Impl& d = *impl_;
    if (!d.advance()) return std::nullopt;
    VideoFrame result{d.convert(d.frame.get()), d.frameTime()};
    av_frame_unref(d.frame.get());
    return result;
}

std::optional<DecodedVideoFrame> VideoReader::nextDecoded() {
    Impl& d = *impl_;
    if (!d.advance()) return std::nullopt;
    const double time = d.frameTime();
    auto pixels = std::make_shared<DecodedVideoFrame::Pixels>();
    pixels->frame = makeFrame();
    av_frame_move_ref(pixels->frame.get(), d.frame.get());
    pixels->rotationDegrees = d.info.rotationDegrees;
    return DecodedVideoFrame(std::move(pixels), time);
}

} // namespace platform::media
