/*
 * Encodes video frames and float audio with FFmpeg and muxes the packets into one MP4 through a
 * file descriptor. start() opens the encoders and their streams, then writes the header; after
 * that each encoder is drained right after it is fed, and finish() pads the audio, flushes the
 * encoders and writes the trailer. Audio passes through a fifo per track that cuts it into
 * encoder-sized frames, and video packets of a fragmented file wait in a one-packet slot until the
 * next one gives their length. The prepare functions only read the encoder's dimensions, so they
 * can run beside a write; the writing calls share one packet and the counters in Impl and must not
 * overlap.
 */
#include "Platform/Media/MP4Writer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Media/DecodedVideoFramePixels.hpp"
#include "Platform/Media/DescriptorOutput.hpp"
#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/YUVConversion.hpp"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace platform::media {
using namespace detail;

namespace {

// Also the time base of both audio tracks, so a count of samples serves as a pts without
// conversion.
constexpr int kAudioSampleRate = 48000;
constexpr mode_t kNewFileMode = 0666; // cut by the umask
// A time this far past the written audio counts as a gap worth filling.
constexpr double kAudioGapToleranceSeconds = 0.005;
// A fragment closes at every key frame and at least this often. The index
// of the first one is delayed until it closes, so the file knows where
// every track starts (an edit list: B-frame delay, AAC priming).
constexpr const char* kFragmentedFlags = "frag_keyframe+empty_moov+delay_moov+default_base_moof";
// Half a second, as text because muxer options travel in a dictionary of strings.
constexpr const char* kFragmentMicroseconds = "500000";
// A track that delivers late (a sound server's bursts) holds the others
// back at most this long, so fragments keep reaching the disk.
constexpr std::int64_t kFragmentedInterleaveMicroseconds = 500'000;

// avformat_free_context does not release the attached I/O, so that comes off first. This also runs
// after finish() has detached the output, so detaching must tolerate a second call.
struct FormatDeleter {
    void operator()(AVFormatContext* p) const {
        if (!p) return;
        detachDescriptorOutput(p);
        avformat_free_context(p);
    }
};

// The file written, open until the writer goes.
struct OwnedDescriptor {
    // Stays -1 when opening fails, and the destructor then has nothing to close.
    int fd = -1;
    OwnedDescriptor() = default;
    // A copy would close the same descriptor twice.
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};
struct FifoDeleter {
    void operator()(AVAudioFifo* p) const { av_audio_fifo_free(p); }
};

// FFmpeg reports failure as a negative code; zero and positive results pass.
void check(int rc, const char* what) {
    if (rc < 0) throw MediaError(std::string(what) + ": " + errorText(rc));
}

// One AAC track: its encoder, stream and the samples waiting for a full frame.
struct AudioTrack {
    // Null when the settings leave this track out; writing, filling and finishing it then return
    // at once.
    CodecPtr codec;
    AVStream* stream = nullptr;
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    int channels = 2;
    // Divided by the sample rate this is where the track's sound ends: 96000 means 2 s. It runs
    // ahead of samplesEncoded by exactly what the fifo still holds.
    std::int64_t samplesQueued = 0;  // samples handed to the fifo, silence included
    std::int64_t samplesEncoded = 0; // pts of the next encoded frame
};

} // namespace

struct MP4Writer::Impl {
    OwnedDescriptor file; // outlives `output`, which writes into it
    MP4WriterSettings settings;
    std::unique_ptr<AVFormatContext, FormatDeleter> output;
    CodecPtr video;
    AudioTrack audio;
    AudioTrack microphone;
    AVStream* videoStream = nullptr;
    // Shared by all encoders. Writing it or moving it into heldVideo leaves it blank, ready for
    // the next receive.
    PacketPtr packet = makePacket();
    PacketPtr heldVideo = makePacket(); // fragmented: waits for the next one
    // Starting below zero lets a first frame at pts 0 count as moving forward, and tells finish()
    // whether there was a frame at all.
    std::int64_t lastVideoPts = -1;
    std::int64_t framesWritten = 0;
    bool headerWritten = false;
    bool finished = false;

    // Needs `output` to exist, since the container's flags decide how the encoder is set up. The
    // stream is described only after the encoder is open, because opening it produces the codec
    // headers that the description carries.
    void openVideo() {
        const bool hevc = settings.codec == VideoCodec::hevc;
        // Asks for x264 or x265 by name first, then takes whatever encoder FFmpeg has registered
        // for the codec.
        const AVCodec* codec = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
        if (!codec) codec = avcodec_find_encoder(hevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
        if (!codec) throw MediaError(hevc ? "No HEVC encoder available" : "No H.264 encoder available");
        video.reset(avcodec_alloc_context3(codec));
        if (!video) throw MediaError("Out of memory for the video encoder");
        video->width = settings.size.width();
        video->height = settings.size.height();
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick is 1/600 s, which gives whole frame lengths at common rates: 25 ticks at 24
        // fps, 20 at 30 fps, 10 at 60 fps.
        video->time_base = AVRational{1, kTimeScale};
        // A rate of zero, below zero or NaN falls back to 30.
        const double fps = settings.frameRate > 0 ? settings.frameRate : 30;
        video->framerate = av_d2q(fps, 1000);
        // A key frame at least every two seconds of nominal frames: 60 at 30 fps. At 0.2 fps the
        // product rounds to 0 and is raised to 1. The spacing counts frames, so frames arriving
        // more slowly than the nominal rate stretch it in time.
        video->gop_size = std::max(1, static_cast<int>(std::lround(fps * 2)));
        video->bit_rate = settings.bitRate;
        // These four tags only describe the pixels. The prepare functions have to deliver BT.709
        // in limited range to match, or players show shifted colours.
        video->color_primaries = AVCOL_PRI_BT709;
        video->color_trc = AVCOL_TRC_BT709;
        video->colorspace = AVCOL_SPC_BT709;
        video->color_range = AVCOL_RANGE_MPEG;
        video->thread_count = 0;
        // MP4 keeps the codec headers in the track description instead of the stream, so the
        // encoder must hand them over separately. The flag has no effect once the encoder is open.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "preset", settings.preset.c_str(), 0);
        if (hevc) {
            av_dict_set(&options, "x265-params", "log-level=error", 0);
        } else {
            av_dict_set(&options, "profile", "high", 0);
        }
        const int rc = avcodec_open2(video.get(), codec, &options);
        // Opening leaves the options it did not use in the dictionary; it is freed before the
        // check so that a throw does not leak it.
        av_dict_free(&options);
        check(rc, "Cannot open the video encoder");

        videoStream = avformat_new_stream(output.get(), nullptr);
        if (!videoStream) throw MediaError("Cannot add the video stream");
        videoStream->time_base = video->time_base;
        check(avcodec_parameters_from_context(videoStream->codecpar, video.get()), "Cannot describe the video stream");
        // FFmpeg would tag HEVC as hev1 by default, which Apple's players do not accept.
        if (hevc) videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    }

    void openAudio(AudioTrack& track, int channels, int bitRate) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) throw MediaError("No AAC encoder available");
        track.codec.reset(avcodec_alloc_context3(codec));
        AVCodecContext* audio = track.codec.get();
        if (!audio) throw MediaError("Out of memory for the audio encoder");
        track.channels = channels;
        // FFmpeg's AAC encoder takes planar float, one buffer per channel, which is why
        // queuePlanar splits the interleaved input.
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = kAudioSampleRate;
        AVChannelLayout layout;
        av_channel_layout_default(&layout, channels);
        check(av_channel_layout_copy(&audio->ch_layout, &layout), "Cannot set the audio layout");
        audio->bit_rate = bitRate;
        audio->time_base = AVRational{1, kAudioSampleRate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(audio, codec, nullptr), "Cannot open the audio encoder");

        track.stream = avformat_new_stream(output.get(), nullptr);
        if (!track.stream) throw MediaError("Cannot add the audio stream");
        track.stream->time_base = audio->time_base;
        check(avcodec_parameters_from_context(track.stream->codecpar, audio), "Cannot describe the audio stream");
        // The frame size is known only once the encoder is open. Four frames (4096 samples at the
        // usual 1024) is a starting size; the fifo grows when more is written.
        track.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, audio->frame_size * 4));
        if (!track.fifo) throw MediaError("Out of memory for audio");
    }

    // The length given to a frame whose real one is unknown: 600 / 30 = 20 ticks. At 2000 fps 0.3
    // rounds to 0 and is raised to 1, so a duration is never empty.
    std::int64_t nominalFrameTicks() const {
        const double fps = settings.frameRate > 0 ? settings.frameRate : 30;
        return std::max<std::int64_t>(1, std::llround(kTimeScale / fps));
    }

    // Takes packets until the encoder wants more input (EAGAIN) or is fully flushed (EOF), both
    // normal ends. One frame sent may yield no packet or several, because the video encoder looks
    // ahead and reorders.
    void drain(AVCodecContext* encoder, AVStream* stream) {
        for (;;) {
            const int rc = avcodec_receive_packet(encoder, packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            check(rc, "Cannot encode");
            // Held before any rescaling, so holdVideo compares times in encoder ticks.
            if (encoder == video.get() && settings.fragmented) {
                holdVideo();
                continue;
            }
            // Without a duration the file's edit list ends where the last
            // frame starts, and players never show that frame.
            if (encoder == video.get() && packet->duration <= 0) packet->duration = nominalFrameTicks();
            write(packet.get(), encoder, stream);
        }
    }

    // The muxer may pick its own time base for a stream when the header is written, so times are
    // converted from the encoder's here. The interleaving call takes over the packet's contents
    // and leaves `out` blank, while the muxer queues packets to order them across tracks.
    void write(AVPacket* out, AVCodecContext* encoder, AVStream* stream) {
        av_packet_rescale_ts(out, encoder->time_base, stream->time_base);
        out->stream_index = stream->index;
        check(av_interleaved_write_frame(output.get(), out), "Cannot write the file");
    }

    // Fragmented: the muxer closes a fragment before it sees the next
    // sample and ends the fragment's last sample by its length; the next
    // fragment's first sample is moved to that end, its presentation time
    // with it (frames then come out of the decoder off their times, out of
    // order). Each video packet waits for the next one and lasts up to its
    // decoding time.
    void holdVideo() {
        if (heldVideo->data) {
            // Decoding times are compared because presentation times jump back and forth with
            // B-frames. With dts 0 held and dts 20 arriving, the held packet lasts 20 ticks; a
            // missing or non-advancing dts gives the nominal length.
            const bool timed = heldVideo->dts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE;
            heldVideo->duration =
                timed && packet->dts > heldVideo->dts ? packet->dts - heldVideo->dts : nominalFrameTicks();
            write(heldVideo.get(), video.get(), videoStream);
        }
        // The slot must be empty by now, which the write above ensures; moving over a filled
        // packet would leak its data.
        av_packet_move_ref(heldVideo.get(), packet.get());
    }

    // The last packet, once the encoder is flushed.
    void writeHeldVideo() {
        // Empty in a plain file or when no frame was written, so finish() can call this in either
        // mode.
        if (!heldVideo->data) return;
        if (heldVideo->duration <= 0) heldVideo->duration = nominalFrameTicks();
        write(heldVideo.get(), video.get(), videoStream);
    }

    // Cuts the fifo into full encoder frames and leaves the rest for later: 2500 samples with a
    // frame size of 1024 give two frames and keep 452. With `final` those 452 go out as a short
    // frame, which AAC accepts only as the last one.
    void encodeAudioFrames(AudioTrack& track, bool final) {
        AVCodecContext* audio = track.codec.get();
        AVAudioFifo* fifo = track.fifo.get();
        // An encoder that takes frames of any length reports a size of 0.
        const int frameSize = audio->frame_size > 0 ? audio->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= frameSize || (final && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo));
            // A new frame each time, since the encoder may keep a reference to the samples of the
            // one before.
            FramePtr frame = makeFrame();
            frame->nb_samples = count;
            frame->format = audio->sample_fmt;
            frame->sample_rate = kAudioSampleRate;
            check(av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout), "Cannot set the audio layout");
            check(av_frame_get_buffer(frame.get(), 0), "Cannot allocate audio");
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), count) < count)
                throw MediaError("Cannot read queued audio");
            frame->pts = track.samplesEncoded;
            track.samplesEncoded += count;
            check(avcodec_send_frame(audio, frame.get()), "Cannot encode audio");
            drain(audio, track.stream);
        }
    }

    // `interleaved` null queues silence.
    void queuePlanar(AudioTrack& track, const float* interleaved, std::size_t frames) {
        // Input is laid out by sample, then channel: in stereo, sample 3 of the right channel sits
        // at index 2 * 3 + 1 = 7.
        const int channels = track.channels;
        std::vector<std::vector<float>> planes(channels, std::vector<float>(frames));
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) planes[c][i] = interleaved ? interleaved[channels * i + c] : 0.0f;
        std::vector<void*> pointers;
        for (auto& plane : planes) pointers.push_back(plane.data());
        if (av_audio_fifo_write(track.fifo.get(), pointers.data(), static_cast<int>(frames)) < static_cast<int>(frames))
            throw MediaError("Out of memory for audio");
        track.samplesQueued += static_cast<std::int64_t>(frames);
    }

    void writeAudio(AudioTrack& track, const float* interleaved, std::size_t frameCount,
                    std::optional<double> timeSeconds) {
        // Audio for a track that was not asked for is ignored without an error.
        if (!track.codec || frameCount == 0) return;
        if (finished) throw MediaError("The file is already finished");
        // A time that is not finite counts as none, and the samples follow the previous ones.
        if (timeSeconds && std::isfinite(*timeSeconds)) {
            // Measured against everything queued so far, so small offsets left alone below are not
            // forgotten: slow drift adds up until it passes the tolerance and is corrected then.
            const double written = static_cast<double>(track.samplesQueued) / kAudioSampleRate;
            const double at = std::max(*timeSeconds, 0.0);
            if (at > written + kAudioGapToleranceSeconds) {
                // With 2.0 s written, a chunk at 2.5 s gets 24000 samples of silence ahead of it.
                const auto gap = static_cast<std::size_t>(std::llround((at - written) * kAudioSampleRate));
                queueSilence(track, gap);
            } else if (at < written - kAudioGapToleranceSeconds) {
                // With 2.0 s written, a chunk of 4800 frames at 1.96 s loses its first 1920 and
                // the other 2880 are appended. One lying wholly in the written part is dropped.
                const auto overlap = static_cast<std::size_t>(std::llround((written - at) * kAudioSampleRate));
                if (overlap >= frameCount) return;
                // The pointer moves in floats, so frames are multiplied by the channel count.
                interleaved += overlap * track.channels;
                frameCount -= overlap;
            }
        }
        queuePlanar(track, interleaved, frameCount);
        encodeAudioFrames(track, false);
    }

    // Silence from the end of the track's sound to `endSeconds`: an audio
    // track that got less than the picture (or nothing) still runs its length,
    // and a track with no samples at all would be left out of a plain file.
    void fillAudioTo(AudioTrack& track, double endSeconds) {
        if (!track.codec) return;
        // Sound that already runs past the end is kept, not cut.
        const auto end = static_cast<std::int64_t>(std::llround(endSeconds * kAudioSampleRate));
        if (end > track.samplesQueued) queueSilence(track, static_cast<std::size_t>(end - track.samplesQueued));
    }

    // In pieces, encoded as they fill, so a long gap never waits whole in memory.
    void queueSilence(AudioTrack& track, std::size_t frames) {
        while (frames > 0) {
            // At most one second at a time.
            const std::size_t piece = std::min<std::size_t>(frames, kAudioSampleRate);
            queuePlanar(track, nullptr, piece);
            encodeAudioFrames(track, false);
            frames -= piece;
        }
    }

    // The remainder goes in before the null frame, because an encoder told to flush takes no more
    // input. The last drain then runs to the end of the stream.
    void finishAudio(AudioTrack& track) {
        if (!track.codec) return;
        encodeAudioFrames(track, true);
        check(avcodec_send_frame(track.codec.get(), nullptr), "Cannot flush the audio encoder");
        drain(track.codec.get(), track.stream);
    }
};

MP4Writer::MP4Writer(const std::filesystem::path& file, const MP4WriterSettings& settings)
    : impl_(std::make_unique<Impl>()) {
    // An existing file is emptied. If start() throws, the descriptor is still closed, as impl_
    // already owns it.
    impl_->file.fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (impl_->file.fd < 0) throw MediaError("Cannot open the output file: " + errorText(AVERROR(errno)));
    start(settings);
}

MP4Writer::MP4Writer(int fd, const MP4WriterSettings& settings) : impl_(std::make_unique<Impl>()) {
    // The copy shares its file offset with the caller's descriptor, so the caller must not read,
    // write or seek while the writer is in use.
    impl_->file.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (impl_->file.fd < 0) throw MediaError("Cannot open the output file: " + errorText(AVERROR(errno)));
    start(settings);
}

// The order matters: the openers need the output context, and the header can be written only once
// every stream is added and the descriptor is attached.
void MP4Writer::start(const MP4WriterSettings& settings) {
    quietLibraryLogs();
    Impl& d = *impl_;
    d.settings = settings;
    // 4:2:0 chroma has half the width and half the height, so odd sizes do not fit.
    if (settings.size.width() < 2 || settings.size.height() < 2 || settings.size.width() % 2 ||
        settings.size.height() % 2)
        throw MediaError("Video size must be even and at least 2x2");
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr), "Cannot create an MP4 file");
    // Owned at once, so a throw from any later step frees it.
    d.output.reset(raw);
    d.openVideo();
    if (settings.audio) d.openAudio(d.audio, 2, settings.audioBitRate);
    if (settings.microphone) d.openAudio(d.microphone, 1, settings.microphoneBitRate);
    attachDescriptorOutput(d.output.get(), d.file.fd);
    AVDictionary* options = nullptr;
    if (settings.fragmented) {
        av_dict_set(&options, "movflags", kFragmentedFlags, 0);
        av_dict_set(&options, "frag_duration", kFragmentMicroseconds, 0);
        // Each fragment leaves the I/O buffer as soon as it is complete.
        d.output->flags |= AVFMT_FLAG_FLUSH_PACKETS;
        d.output->max_interleave_delta = kFragmentedInterleaveMicroseconds;
    } else {
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    const int rc = avformat_write_header(d.output.get(), &options);
    av_dict_free(&options);
    check(rc, "Cannot write the file header");
    d.headerWritten = true;
}

// Does not call finish(): a plain file dropped before that has no index. It is defined here
// because Impl is incomplete in the header.
MP4Writer::~MP4Writer() = default;

// Copies of an MP4VideoFrame share this one frame, including the pts that writing sets on it.
struct MP4VideoFrame::Data {
    FramePtr frame;
};

MP4VideoFrame MP4Writer::prepareVideoFrame(const QImage& frame) const {
    const Impl& d = *impl_;
    QImage source = frame;
    // These three formats store bytes in R, G, B, A order, as the converters below expect; other
    // images are converted first.
    if (source.format() != QImage::Format_RGBA8888_Premultiplied && source.format() != QImage::Format_RGBA8888 &&
        source.format() != QImage::Format_RGBX8888)
        source = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    auto data = std::make_shared<MP4VideoFrame::Data>();
    data->frame = makeFrame();
    data->frame->format = AV_PIX_FMT_YUV420P;
    data->frame->width = d.video->width;
    data->frame->height = d.video->height;
    check(av_frame_get_buffer(data->frame.get(), 0), "Cannot allocate a video frame");
    AVFrame* yuv = data->frame.get();
    if (source.size() == QSize(d.video->width, d.video->height)) {
        // A screen frame at the encoder's size: about half the converter's time.
        convertRGBAToYUV420(
            source.constBits(), source.bytesPerLine(), source.width(), source.height(),
            {yuv->data[0], yuv->data[1], yuv->data[2], yuv->linesize[0], yuv->linesize[1], yuv->linesize[2]});
        return MP4VideoFrame(std::move(data));
    }
    // One converter per thread: frames are prepared on several threads at once.
    thread_local SwsPtr scaler;
    // The call either returns the old context or frees it and makes a new one, so the pointer has
    // to give it up first or it would be freed twice.
    scaler.reset(sws_getCachedContext(scaler.release(), source.width(), source.height(), AV_PIX_FMT_RGBA,
                                      d.video->width, d.video->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                      nullptr, nullptr));
    if (!scaler) throw MediaError("Cannot convert frames for the encoder");
    // The stream is tagged BT.709; convert with the same matrix (the default is BT.601).
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709), 0,
                             0, 1 << 16, 1 << 16);
    const uint8_t* planes[4] = {source.constBits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(source.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), planes, strides, 0, source.height(), data->frame->data, data->frame->linesize);
    return MP4VideoFrame(std::move(data));
}

// Stays in YUV from decoder to encoder, with no trip through RGB. An empty result means the frame
// does not qualify or the crop is too small.
std::optional<MP4VideoFrame> MP4Writer::prepareScaledVideoFrame(const DecodedVideoFrame& frame, QRect source) const {
    const Impl& d = *impl_;
    const auto* pixels = frame.pixels();
    if (!pixels || !pixels->frame || pixels->rotationDegrees != 0) return std::nullopt;
    const AVFrame* in = pixels->frame.get();
    // An unset range is taken as limited; only a frame marked full range is turned away.
    if (in->format != AV_PIX_FMT_YUV420P || in->colorspace != AVCOL_SPC_BT709 || in->color_range == AVCOL_RANGE_JPEG)
        return std::nullopt;
    source = source.intersected(QRect(0, 0, in->width, in->height));
    if (source.width() < 2 || source.height() < 2) return std::nullopt;
    // 4:2:0 chroma: keep the crop on even luma coordinates.
    const int x = source.x() & ~1, y = source.y() & ~1;
    // QRect::right() is the last column inside, hence the + 1. A crop at x 101 and 50 wide ends at
    // column 150; x becomes 100 and w 51, so evening the start widens the crop and keeps its right
    // edge.
    const int w = source.right() + 1 - x, h = source.bottom() + 1 - y;
    // Rows are stepped by linesize, which can be larger than the width because of padding. The
    // chroma planes use half of both offsets.
    const uint8_t* planes[4] = {in->data[0] + static_cast<std::ptrdiff_t>(y) * in->linesize[0] + x,
                                in->data[1] + static_cast<std::ptrdiff_t>(y / 2) * in->linesize[1] + x / 2,
                                in->data[2] + static_cast<std::ptrdiff_t>(y / 2) * in->linesize[2] + x / 2, nullptr};
    thread_local SwsPtr scaler;
    // This cache is separate from prepareVideoFrame's, since the two would keep rebuilding a
    // shared context.
    scaler.reset(sws_getCachedContext(scaler.release(), w, h, AV_PIX_FMT_YUV420P, d.video->width, d.video->height,
                                      AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) throw MediaError("Cannot convert frames for the encoder");
    auto data = std::make_shared<MP4VideoFrame::Data>();
    data->frame = makeFrame();
    data->frame->format = AV_PIX_FMT_YUV420P;
    data->frame->width = d.video->width;
    data->frame->height = d.video->height;
    check(av_frame_get_buffer(data->frame.get(), 0), "Cannot allocate a video frame");
    sws_scale(scaler.get(), planes, in->linesize, 0, h, data->frame->data, data->frame->linesize);
    return MP4VideoFrame(std::move(data));
}

bool MP4Writer::writeVideoFrame(const QImage& frame, double timeSeconds) {
    return writeVideoFrame(prepareVideoFrame(frame), timeSeconds);
}

bool MP4Writer::writeVideoFrame(const MP4VideoFrame& frame, double timeSeconds) {
    Impl& d = *impl_;
    if (d.finished) throw MediaError("The file is already finished");
    if (!frame.data() || !frame.data()->frame) throw MediaError("No frame to write");
    if (!std::isfinite(timeSeconds)) return false;
    // Negative times become 0. At 0.0334 s the result is 20.04, so tick 20; a next frame at 0.034
    // s also rounds to 20 and is dropped.
    const auto pts = static_cast<std::int64_t>(std::llround(std::max(timeSeconds, 0.0) * kTimeScale));
    if (pts <= d.lastVideoPts) return false;
    AVFrame* yuv = frame.data()->frame.get();
    // The encoder takes its own reference, so the caller can write the same frame again at a later
    // time.
    yuv->pts = pts;
    check(avcodec_send_frame(d.video.get(), yuv), "Cannot encode a video frame");
    // Emptying the encoder after every frame keeps the next send from being refused for waiting
    // output.
    d.drain(d.video.get(), d.videoStream);
    // Advanced only once the frame went through; a failed one neither counts nor blocks its time.
    d.lastVideoPts = pts;
    ++d.framesWritten;
    return true;
}

void MP4Writer::writeAudio(const float* interleaved, std::size_t frameCount, std::optional<double> timeSeconds) {
    impl_->writeAudio(impl_->audio, interleaved, frameCount, timeSeconds);
}

void MP4Writer::writeMicrophoneAudio(const float* samples, std::size_t frameCount, std::optional<double> timeSeconds) {
    impl_->writeAudio(impl_->microphone, samples, frameCount, timeSeconds);
}

void MP4Writer::finish() {
    Impl& d = *impl_;
    if (d.finished) return;
    // Set before the work, so a finish() that throws is not run again and later writes are
    // refused.
    d.finished = true;
    if (d.lastVideoPts >= 0) {
        // With the last frame at tick 580 and 20 ticks per frame the picture ends at 1 s, so each
        // track is filled up to 48000 samples. Without a frame there is no length to fill to.
        const double videoEnd = double(d.lastVideoPts + d.nominalFrameTicks()) / kTimeScale;
        d.fillAudioTo(d.audio, videoEnd);
        d.fillAudioTo(d.microphone, videoEnd);
    }
    d.finishAudio(d.audio);
    d.finishAudio(d.microphone);
    check(avcodec_send_frame(d.video.get(), nullptr), "Cannot flush the video encoder");
    d.drain(d.video.get(), d.videoStream);
    // Comes after the drain, which leaves the encoder's last packet in the slot.
    d.writeHeldVideo();
    // Writes out the packets the muxer still queues, then the index, so every encoder has to be
    // flushed by now.
    check(av_write_trailer(d.output.get()), "Cannot complete the file");
    // Checked here because the deleter ignores the result, and a failure while closing would go
    // unnoticed.
    check(detachDescriptorOutput(d.output.get()), "Cannot close the file");
}

// Counts frames the encoder accepted, some of which may not have come out as packets yet; dropped
// frames are left out.
std::int64_t MP4Writer::videoFramesWritten() const { return impl_->framesWritten; }

// Covers the stereo track only, with inserted silence and samples still waiting in the fifo; 0
// when there is no such track.
double MP4Writer::audioSecondsWritten() const {
    return static_cast<double>(impl_->audio.samplesQueued) / kAudioSampleRate;
}

} // namespace platform::media
