/*
 * Counts start-of-scan markers in compressed video packets and throws MediaError once a packet
 * exceeds the shared scan limit. A codec test decides which packets are looked at, and TIFF
 * packets go to a separate counter. The per-packet check works alone on a packet in hand, while
 * the probing check opens the file again and runs it over the leading packets.
 */
#include "Platform/Media/JPEGFrameCheck.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "Platform/JPEGScans.hpp"
#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MediaError.hpp"

namespace platform::media::detail {

namespace {

constexpr unsigned char kMarkerByte = 0xFF;
constexpr unsigned char kStartOfScan = 0xDA;
// Stream information reads up to the probe size; this covers it twice over.
constexpr std::int64_t kProbeReadFactor = 2;

// FFmpeg's JPEG decoder starts a scan at every start-of-scan marker it finds,
// whether or not a start of image came first, so every one counts.
int scanMarkersIn(const std::uint8_t* data, int size, int limit) {
    // Stops at limit + 1, so the result says whether the limit is passed, not how many scans there
    // are.
    int scans = 0;
    const std::uint8_t* at = data;
    const std::uint8_t* end = data + size;
    while (at + 1 < end) {
        // The last byte is left out of the search so that found[1] stays inside the data.
        const auto* found =
            static_cast<const std::uint8_t*>(std::memchr(at, kMarkerByte, static_cast<std::size_t>(end - at - 1)));
        if (!found) break;
        if (found[1] == kStartOfScan && ++scans > limit) break;
        // Advances one byte, not two, because a marker may follow a fill byte: in FF FF DA the
        // first FF fails the test and the second one counts.
        at = found + 1;
    }
    return scans;
}

[[noreturn]] void refuse() {
    throw MediaError("A video frame is a JPEG of more than " + std::to_string(platform::jpeg::kMaxScans) +
                     " scans (no encoder writes that many).");
}

} // namespace

// Both checks depend on this list; a codec missing from it passes unchecked.
bool isJPEGCoded(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_MJPEGB:
    case AV_CODEC_ID_AMV:
    case AV_CODEC_ID_SP5X:
    case AV_CODEC_ID_SMVJPEG:
    case AV_CODEC_ID_MXPEG:
    case AV_CODEC_ID_AVRN:
    case AV_CODEC_ID_JPEGLS:
    case AV_CODEC_ID_THP:
    case AV_CODEC_ID_TIFF: return true;
    default: return false;
    }
}

void refuseFrameOfTooManyScans(AVCodecID codec, const AVPacket& packet) {
    if (!isJPEGCoded(codec) || !packet.data || packet.size <= 0) return;
    if (codec == AV_CODEC_ID_TIFF) {
        // A TIFF frame may hold many JPEG strips or tiles of a scan each.
        if (platform::jpeg::hasTooManyScans(
                QByteArray::fromRawData(reinterpret_cast<const char*>(packet.data), packet.size)))
            refuse();
        return;
    }
    if (scanMarkersIn(packet.data, packet.size, platform::jpeg::kMaxScans) > platform::jpeg::kMaxScans) refuse();
}

void refuseProbedFramesOfTooManyScans(const AVFormatContext& input, const char* path) {
    const bool jpegCoded = std::any_of(input.streams, input.streams + input.nb_streams,
                                       [](const AVStream* s) { return isJPEGCoded(s->codecpar->codec_id); });
    if (!jpegCoded) return;
    // A separate context leaves the read position of `input` where it was.
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path, nullptr, nullptr) < 0) return;
    const InputPtr pass(raw);
    const std::int64_t budget = std::max<std::int64_t>(input.probesize, 1) * kProbeReadFactor;
    std::int64_t read = 0;
    const PacketPtr packet = makePacket();
    // The budget is tested before each read, so the packet that crosses it is still checked in
    // full.
    while (read < budget && av_read_frame(pass.get(), packet.get()) >= 0) {
        read += packet->size;
        const AVStream* stream =
            packet->stream_index < static_cast<int>(pass->nb_streams) ? pass->streams[packet->stream_index] : nullptr;
        // An index without a stream gives a codec that the check lets through.
        const AVCodecID codec = stream ? stream->codecpar->codec_id : AV_CODEC_ID_NONE;
        try {
            refuseFrameOfTooManyScans(codec, *packet);
        } catch (...) {
            av_packet_unref(packet.get());
            throw;
        }
        av_packet_unref(packet.get());
    }
}

} // namespace platform::media::detail
