#include "Platform/Media/MP4Remuxer.hpp"

#include <algorithm>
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

// The whole copy; the caller removes an unfinished destination.
RemuxedMP4 remux(const std::filesystem::path& source, const std::filesystem::path& destination) {
    quietLibraryLogs();
    AVFormatContext* rawInput = nullptr;
    if (const int rc = avformat_open_input(&rawInput, source.c_str(), nullptr, nullptr); rc < 0)
        throw NothingToRemuxError("Cannot open the recording: " + errorText(rc));
    InputPtr input(rawInput);
    // A file cut short may not say everything about its streams; the copy
    // needs only what the index at its front holds.
    avformat_find_stream_info(input.get(), nullptr);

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
    // length that makes the file end one frame after its latest frame. Read
    // back it carries the gap to the next decoding time, which says nothing
    // about showing: a writer killed between a frame and the frames decoded
    // after it but shown before it leaves that frame last on screen but not
    // last in the file, and a slow first grab stretches the decoding times of
    // the frames after it. Files ending early hid their latest frames; files
    // ending late showed the last one too long.
    PacketPtr heldVideo = makePacket();
    bool holding = false;
    std::vector<std::int64_t> shownAt; // video presentation times
    std::int64_t firstDts = AV_NOPTS_VALUE;
    const auto write = [&](AVPacket* out) {
        check(av_interleaved_write_frame(output.get(), out), "Cannot write the file");
    };
    for (;;) {
        // The end of the file, or where a killed writer stopped.
        if (av_read_frame(input.get(), packet.get()) < 0) break;
        const int in = packet->stream_index;
        const bool keep = in >= 0 && in < static_cast<int>(mapping.size()) && mapping[in] >= 0 &&
                          !(packet->flags & AV_PKT_FLAG_CORRUPT) && packet->size > 0;
        if (!keep) {
            av_packet_unref(packet.get());
            continue;
        }
        AVStream* out = output->streams[mapping[in]];
        av_packet_rescale_ts(packet.get(), input->streams[in]->time_base, out->time_base);
        packet->stream_index = out->index;
        packet->pos = -1;
        if (in != videoIn) {
            write(packet.get());
            continue;
        }
        const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (pts != AV_NOPTS_VALUE) shownAt.push_back(pts);
        if (firstDts == AV_NOPTS_VALUE) firstDts = packet->dts;
        ++result.videoFrames;
        if (holding) write(heldVideo.get());
        av_packet_move_ref(heldVideo.get(), packet.get());
        holding = true;
    }
    std::sort(shownAt.begin(), shownAt.end());
    if (holding && shownAt.size() > 1) {
        // A frame's usual length: the smaller middle gap between frames as
        // shown (frames missing at the cut only widen gaps).
        std::vector<std::int64_t> gaps;
        for (std::size_t i = 1; i < shownAt.size(); ++i) gaps.push_back(shownAt[i] - shownAt[i - 1]);
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t((gaps.size() - 1) / 2), gaps.end());
        const std::int64_t frameLength = std::max<std::int64_t>(1, gaps[(gaps.size() - 1) / 2]);
        // The file's length runs on decoding times, from the first frame's
        // (its reordering delay before its first frame's time).
        if (heldVideo->dts != AV_NOPTS_VALUE && firstDts != AV_NOPTS_VALUE)
            heldVideo->duration =
                std::max<std::int64_t>(1, shownAt.back() + frameLength - shownAt.front() - (heldVideo->dts - firstDts));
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

RemuxedMP4 remuxToFaststartMP4(const std::filesystem::path& source, const std::filesystem::path& destination) {
    try {
        return remux(source, destination);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

} // namespace platform::media
