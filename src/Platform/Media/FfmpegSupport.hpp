#pragma once
// Owning handles and error text for the FFmpeg objects the media layer uses.
// Private to Platform/Media.

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform::media::detail {

struct InputDeleter {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsDeleter {
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};
struct SwrDeleter {
    void operator()(SwrContext* p) const { swr_free(&p); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;

std::string errorText(int code);
// Keeps the libraries' own chatter (encoder banners, stream notes) off stderr;
// errors are reported through MediaError instead.
void quietLibraryLogs();
FramePtr makeFrame();
PacketPtr makePacket();
// Opens a file for demuxing and reads its stream information; throws MediaError,
// also for a JPEG-coded stream whose first frames have too many scans.
InputPtr openInput(const std::string& path);
// Opens a decoder for one stream; throws MediaError.
CodecPtr openDecoder(const AVStream* stream);

} // namespace platform::media::detail
