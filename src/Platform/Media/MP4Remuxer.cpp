#include "Platform/Media/MP4Remuxer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MediaError.hpp"

namespace platform::media {
using namespace detail;

namespace {

struct OutputDeleter {
    void operator()(AVFormatContext* p) const {
        if (!p) return;
        if (p->pb) avio_closep(&p->pb);
        avformat_free_context(p);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

void check(int rc, const char* what) {
    if (rc < 0) throw MediaError(std::string(what) + ": " + errorText(rc));
}

// `seconds` of the file in ticks of `timeBase` (rounded down), or none.
std::optional<std::int64_t> ticksUntil(std::optional<double> seconds, AVRational timeBase) {
    if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
    return static_cast<std::int64_t>(std::floor(*seconds / av_q2d(timeBase) + 1e-6));
}

// What a pass over the source's kept video packets finds.
struct VideoTiming {
    // The last packet's reordering delay (presentation less decoding time),
    // in the source's ticks; 0 when unknown.
    std::int64_t lastDelay = 0;
};

InputPtr openSource(const std::filesystem::path& source) {
    AVFormatContext* rawInput = nullptr;
    if (const int rc = avformat_open_input(&rawInput, source.c_str(), nullptr, nullptr); rc < 0)
        throw NothingToRemuxError("Cannot open the recording: " + errorText(rc));
    InputPtr input(rawInput);
    // A file cut short may not say everything about its streams; the copy
    // needs only what the index at its front holds.
    avformat_find_stream_info(input.get(), nullptr);
    return input;
}

int firstVideoStream(const AVFormatContext& input) {
    for (unsigned i = 0; i < input.nb_streams; ++i)
        if (input.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) return static_cast<int>(i);
    return -1;
}

// A packet worth copying: whole, and of a stream the copy keeps.
bool keepPacket(const AVPacket& packet, const std::vector<int>& mapping) {
    const int in = packet.stream_index;
    return in >= 0 && in < static_cast<int>(mapping.size()) && mapping[in] >= 0 &&
           !(packet.flags & AV_PKT_FLAG_CORRUPT) && packet.size > 0;
}

// Reads the video packets the copy will keep, ahead of it (sound is skipped).
VideoTiming readVideoTiming(const std::filesystem::path& source) {
    InputPtr input = openSource(source);
    const int video = firstVideoStream(*input);
    VideoTiming timing;
    if (video < 0) return timing;
    std::vector<int> mapping(input->nb_streams, -1);
    mapping[video] = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (static_cast<int>(i) != video) input->streams[i]->discard = AVDISCARD_ALL;
    PacketPtr packet = makePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (keepPacket(*packet, mapping)) {
            const bool known = packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE;
            timing.lastDelay = known ? std::max<std::int64_t>(0, packet->pts - packet->dts) : 0;
        }
        av_packet_unref(packet.get());
    }
    return timing;
}

// The whole copy; the caller removes an unfinished destination.
RemuxedMP4 remux(const std::filesystem::path& source, const std::filesystem::path& destination,
                 std::optional<double> endSeconds) {
    quietLibraryLogs();
    InputPtr input = openSource(source);
    const VideoTiming timing = readVideoTiming(source);
    AVFormatContext* rawOutput = nullptr;
    check(avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", destination.c_str()), "Cannot create an MP4 file");
    OutputPtr output(rawOutput);

    std::vector<int> mapping(input->nb_streams, -1);
    int videoIn = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* in = input->streams[i];
        const AVMediaType type = in->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
        if (type == AVMEDIA_TYPE_VIDEO) {
            if (videoIn >= 0) continue;
            videoIn = static_cast<int>(i);
        }
        AVStream* out = avformat_new_stream(output.get(), nullptr);
        if (!out) throw MediaError("Cannot add a stream");
        check(avcodec_parameters_copy(out->codecpar, in->codecpar), "Cannot describe a stream");
        out->time_base = in->time_base;
        mapping[i] = out->index;
    }
    if (videoIn < 0) throw NothingToRemuxError("The recording has no video track");
    const AVStream* video = input->streams[videoIn];
    RemuxedMP4 result;
    result.videoSize = QSize(video->codecpar->width, video->codecpar->height);

    check(avio_open(&output->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot open the output file");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    check(header, "Cannot write the file header");

    PacketPtr packet = makePacket();
    // The last video packet (in decoding order) is held back and given the
    // length that makes the file end one frame after its latest frame, or at
    // `endSeconds` when that comes first. Read back each packet carries the
    // gap to the next decoding time, which says nothing about showing: a
    // writer killed between a frame and the frames decoded after it but shown
    // before it leaves that frame last on screen but not last in the file, a
    // slow first grab stretches the decoding times of the frames after it,
    // and on frames that come unevenly a frame shown late plus its gap
    // reaches past the last frame's end (the muxer ends a track at the
    // latest time + length of its samples). Files ending early hid their
    // latest frames; files ending late showed the last one too long, past
    // the stop. The other packets go without a length (the muxer takes each
    // sample's from the next decoding time).
    PacketPtr heldVideo = makePacket();
    bool holding = false;
    std::vector<std::int64_t> shownAt; // video presentation times
    // Every packet keeps its decoding time but the first. A decoder hands
    // out a frame as a packet comes in, and ffmpeg and players time that
    // frame by the packet's decoding time when the presentation times look
    // unreliable; a last packet decoded later than the encoder said passed
    // the frames still waiting, out of order. The samples must still last
    // from the first decoding time to the file's end (the track's length
    // read back is the shorter of the two): the first packet, which brings
    // out no frame, is decoded as long before it is shown as the last one.
    const std::int64_t lastDelay = av_rescale_q(timing.lastDelay, input->streams[videoIn]->time_base,
                                                output->streams[mapping[videoIn]]->time_base);
    bool first = true;
    const auto write = [&](AVPacket* out) {
        check(av_interleaved_write_frame(output.get(), out), "Cannot write the file");
    };
    for (;;) {
        // The end of the file, or where a killed writer stopped.
        if (av_read_frame(input.get(), packet.get()) < 0) break;
        const int in = packet->stream_index;
        if (!keepPacket(*packet, mapping)) {
            av_packet_unref(packet.get());
            continue;
        }
        AVStream* out = output->streams[mapping[in]];
        av_packet_rescale_ts(packet.get(), input->streams[in]->time_base, out->time_base);
        packet->stream_index = out->index;
        packet->pos = -1;
        if (in != videoIn) {
            // Sound from the end on stays out; a frame of it that begins
            // before the end lasts up to there.
            const auto until = ticksUntil(endSeconds, out->time_base);
            if (until && packet->pts != AV_NOPTS_VALUE) {
                if (packet->pts >= *until) {
                    av_packet_unref(packet.get());
                    continue;
                }
                if (packet->duration > *until - packet->pts) packet->duration = *until - packet->pts;
            }
            write(packet.get());
            continue;
        }
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (pts != AV_NOPTS_VALUE) shownAt.push_back(pts);
        if (first && pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && pts - packet->dts < lastDelay)
            packet->dts = pts - lastDelay;
        first = false;
        ++result.videoFrames;
        if (holding) {
            heldVideo->duration = 0;
            write(heldVideo.get());
        }
        av_packet_move_ref(heldVideo.get(), packet.get());
        holding = true;
    }
    std::sort(shownAt.begin(), shownAt.end());
    if (holding && !shownAt.empty()) {
        // A frame's usual length: the smaller middle gap between frames as
        // shown (frames missing at the cut only widen gaps).
        std::int64_t frameLength = heldVideo->duration;
        if (shownAt.size() > 1) {
            std::vector<std::int64_t> gaps;
            for (std::size_t i = 1; i < shownAt.size(); ++i) gaps.push_back(shownAt[i] - shownAt[i - 1]);
            std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t((gaps.size() - 1) / 2), gaps.end());
            frameLength = gaps[(gaps.size() - 1) / 2];
        }
        std::int64_t end = shownAt.back() + std::max<std::int64_t>(1, frameLength);
        if (const auto until = ticksUntil(endSeconds, output->streams[mapping[videoIn]]->time_base))
            end = std::min(end, *until);
        // The latest frame is shown, however early the end.
        end = std::max(end, shownAt.back() + 1);
        // The track shows its frames up to the latest end of a frame; with
        // the first packet decoded early enough (above), its samples last
        // from the first decoding time to there too.
        const std::int64_t heldPts = heldVideo->pts != AV_NOPTS_VALUE ? heldVideo->pts : heldVideo->dts;
        if (heldPts != AV_NOPTS_VALUE) heldVideo->duration = std::max<std::int64_t>(1, end - heldPts);
    }
    if (holding) write(heldVideo.get());
    if (result.videoFrames == 0) throw NothingToRemuxError("The recording holds no whole video frame");
    check(av_write_trailer(output.get()), "Cannot complete the file");
    check(avio_closep(&output->pb), "Cannot close the file");
    if (!shownAt.empty())
        result.durationSeconds = static_cast<double>(shownAt.back() - shownAt.front()) *
                                 av_q2d(output->streams[mapping[videoIn]]->time_base);
    return result;
}

} // namespace

RemuxedMP4 remuxToFaststartMP4(const std::filesystem::path& source, const std::filesystem::path& destination,
                               std::optional<double> endSeconds) {
    try {
        return remux(source, destination, endSeconds);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

} // namespace platform::media
