/*
 * Creates the FFmpeg objects behind owning handles and turns failures into MediaError. A file goes
 * through openInput first, then openDecoder takes one of its streams.
 */
#include "Platform/Media/FfmpegSupport.hpp"

#include "Platform/Media/JPEGFrameCheck.hpp"
#include "Platform/Media/MediaError.hpp"

namespace platform::media::detail {

std::string errorText(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

void quietLibraryLogs() {
    // A static initialiser runs once per process, even when several threads arrive together.
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

FramePtr makeFrame() {
    FramePtr frame(av_frame_alloc());
    if (!frame) throw MediaError("Out of memory for a video frame");
    return frame;
}

PacketPtr makePacket() {
    PacketPtr packet(av_packet_alloc());
    if (!packet) throw MediaError("Out of memory for a packet");
    return packet;
}

InputPtr openInput(const std::string& path) {
    quietLibraryLogs();
    AVFormatContext* raw = nullptr;
    if (const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0)
        throw MediaError("Cannot open " + path + ": " + errorText(rc));
    // Owned from here on, so a later throw closes the file. A failed avformat_open_input has
    // already freed its context.
    InputPtr input(raw);
    // Reading the stream information decodes the first frames.
    refuseProbedFramesOfTooManyScans(*input, path.c_str());
    // Must follow the scan check above, which would otherwise come after those first frames were
    // decoded.
    if (const int rc = avformat_find_stream_info(input.get(), nullptr); rc < 0)
        throw MediaError("Cannot read the streams of " + path + ": " + errorText(rc));
    return input;
}

CodecPtr openDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) throw MediaError("No decoder for this stream");
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context) throw MediaError("Out of memory for a decoder");
    if (const int rc = avcodec_parameters_to_context(context.get(), stream->codecpar); rc < 0)
        throw MediaError("Cannot configure the decoder: " + errorText(rc));
    // Lets the decoder interpret packet timestamps in the stream's units.
    context->pkt_timebase = stream->time_base;
    // Zero lets libavcodec pick the number of threads; it has to be set before avcodec_open2.
    context->thread_count = 0;
    if (const int rc = avcodec_open2(context.get(), codec, nullptr); rc < 0)
        throw MediaError("Cannot open the decoder: " + errorText(rc));
    return context;
}

} // namespace platform::media::detail
