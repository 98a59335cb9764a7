#pragma once
// Keeps JPEG-coded video frames (Motion JPEG and its kin, TIFF frames) of
// more scans than encoders write away from FFmpeg's decoder, where each scan
// is one more pass over the frame: a single frame of 50,000 scans kept it
// busy for most of a minute. Private to Platform/Media; any thread.

#include <cstdint> // FFmpeg's headers need its constant macros

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVFormatContext;
struct AVPacket;

namespace platform::media::detail {

// Whether frames of this codec reach a JPEG decoder.
bool isJPEGCoded(AVCodecID codec);

// Throws MediaError when the packet, a frame of `codec`, holds more scans
// than platform::jpeg::kMaxScans.
void refuseFrameOfTooManyScans(AVCodecID codec, const AVPacket& packet);

// The packets FFmpeg decodes while it reads a file's stream information,
// checked before it does: when `input` (opened, its stream information not
// yet read) has a JPEG-coded stream, the first packets of `path` are read in
// a second pass over the file, as far as that reading goes. Throws MediaError.
void refuseProbedFramesOfTooManyScans(const AVFormatContext& input, const char* path);

} // namespace platform::media::detail
