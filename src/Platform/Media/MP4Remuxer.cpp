#include "Platform/Media/MP4Remuxer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MediaError.hpp"

namespace platform::media {
using namespace detail;

namespace {

constexpr std::int64_t kBoxHeaderBytes = 8;
constexpr std::int64_t kLargeBoxHeaderBytes = 16; // with a 64-bit size
constexpr int kReadBufferBytes = 64 * 1024;
// Fragments read back from the end for the last video packet's timing
// before the whole file is read for it.
constexpr std::size_t kTailFragments = 3;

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

// What the source's last kept video packets say.
struct VideoTiming {
    // The last packet's reordering delay (presentation less decoding time),
    // in the source's ticks; 0 when unknown.
    std::int64_t lastDelay = 0;
};

// The part of the source worth reading. A writer killed while it wrote a
// fragment's index leaves that box cut short, and the demuxer refuses the
// whole file; the readable part then ends before it. Media data cut short is
// kept: its whole samples are read and a part-written one is left out.
struct ReadablePart {
    std::int64_t length = 0;
    bool holdsMedia = false;             // a fragment's index or media data lies in it
    std::vector<std::int64_t> fragments; // where each fragment's index starts
};

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

ReadablePart readablePart(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw MediaError("Cannot read the recording: " + errorText(AVERROR(errno)));
    const std::int64_t size = status.st_size;
    ReadablePart part;
    std::int64_t at = 0;
    while (at < size) {
        unsigned char header[kLargeBoxHeaderBytes] = {};
        const std::int64_t want = std::min<std::int64_t>(kLargeBoxHeaderBytes, size - at);
        if (::pread(fd, header, std::size_t(want), at) != want)
            throw MediaError("Cannot read the recording: " + errorText(AVERROR(errno)));
        if (want < kBoxHeaderBytes) break;
        std::int64_t boxSize = bigEndian(header, 4);
        std::int64_t headerSize = kBoxHeaderBytes;
        if (boxSize == 1) {
            if (want < kLargeBoxHeaderBytes) break;
            boxSize = std::int64_t(bigEndian(header + kBoxHeaderBytes, 8) &
                                   std::uint64_t(std::numeric_limits<std::int64_t>::max()));
            headerSize = kLargeBoxHeaderBytes;
        } else if (boxSize == 0) {
            boxSize = size - at; // runs to the end of the file
        }
        if (boxSize < headerSize) break;
        const bool mediaData = std::memcmp(header + 4, "mdat", 4) == 0;
        const bool fragmentIndex = std::memcmp(header + 4, "moof", 4) == 0;
        if (boxSize > size - at) {
            if (mediaData) {
                at = size;
                part.holdsMedia = true;
            }
            break;
        }
        part.holdsMedia = part.holdsMedia || mediaData || fragmentIndex;
        if (fragmentIndex) part.fragments.push_back(at);
        at += boxSize;
    }
    part.length = at;
    return part;
}

// The source opened for reading up to the end of its readable part; with
// `tailFrom`, its header (all before the first fragment) followed by the
// fragments from the one starting at `tailFrom` on, as one file.
class Source {
public:
    explicit Source(const std::filesystem::path& path, std::optional<std::int64_t> tailFrom = std::nullopt) {
        file_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file_ < 0) throw MediaError("Cannot open the recording: " + errorText(AVERROR(errno)));
        part_ = readablePart(file_);
        const ReadablePart& part = part_;
        if (tailFrom && !part.fragments.empty()) {
            ranges_ = {{0, part.fragments.front()}, {*tailFrom, part.length}};
        } else {
            ranges_ = {{0, part.length}};
        }
        for (const Range& range : ranges_) length_ += range.end - range.start;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
        if (!buffer) throw MediaError("Out of memory for the recording");
        io_ = avio_alloc_context(buffer, kReadBufferBytes, 0, this, &Source::read, nullptr, &Source::seek);
        if (!io_) {
            av_free(buffer);
            throw MediaError("Out of memory for the recording");
        }
        AVFormatContext* raw = avformat_alloc_context();
        if (!raw) throw MediaError("Out of memory for the recording");
        raw->pb = io_;
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) {
            // A file holding fragments that can't be opened is kept for
            // another try; one holding nothing but a header is not.
            const std::string what = "Cannot open the recording: " + errorText(rc);
            if (part.holdsMedia) throw MediaError(what);
            throw NothingToRemuxError(what);
        }
        input_.reset(raw);
        // A file cut short may not say everything about its streams; the
        // copy needs only what the index at its front holds.
        avformat_find_stream_info(input_.get(), nullptr);
    }
    ~Source() {
        input_.reset();
        if (io_) av_freep(&io_->buffer);
        avio_context_free(&io_);
        if (file_ >= 0) ::close(file_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    AVFormatContext* get() const { return input_.get(); }
    AVFormatContext* operator->() const { return input_.get(); }
    AVFormatContext& operator*() const { return *input_; }
    const ReadablePart& part() const { return part_; }

private:
    // A byte range of the file, [start, end).
    struct Range {
        std::int64_t start;
        std::int64_t end;
    };

    static int read(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<Source*>(opaque);
        std::int64_t skipped = 0;
        for (const Range& range : self->ranges_) {
            const std::int64_t inRange = self->position_ - skipped;
            const std::int64_t length = range.end - range.start;
            skipped += length;
            if (inRange >= length) continue;
            const std::int64_t want = std::min<std::int64_t>(size, length - inRange);
            const ssize_t got = ::pread(self->file_, buffer, std::size_t(want), range.start + inRange);
            if (got < 0) return AVERROR(errno);
            if (got == 0) return AVERROR_EOF;
            self->position_ += got;
            return static_cast<int>(got);
        }
        return AVERROR_EOF;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<Source*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return self->length_;
        std::int64_t to = offset;
        if (whence == SEEK_CUR)
            to += self->position_;
        else if (whence == SEEK_END)
            to += self->length_;
        else if (whence != SEEK_SET)
            return AVERROR(EINVAL);
        if (to < 0) return AVERROR(EINVAL);
        self->position_ = to;
        return to;
    }

    int file_ = -1;
    ReadablePart part_;
    std::vector<Range> ranges_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    AVIOContext* io_ = nullptr;
    InputPtr input_;
};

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

// The reordering delay of the last video packet `input` holds that the copy
// keeps (sound is skipped), or none when it holds no such packet.
std::optional<std::int64_t> lastVideoDelay(const Source& input) {
    const int video = firstVideoStream(*input);
    if (video < 0) return std::nullopt;
    std::vector<int> mapping(input->nb_streams, -1);
    mapping[video] = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (static_cast<int>(i) != video) input->streams[i]->discard = AVDISCARD_ALL;
    std::optional<std::int64_t> delay;
    PacketPtr packet = makePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (keepPacket(*packet, mapping)) {
            const bool known = packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE;
            delay = known ? std::max<std::int64_t>(0, packet->pts - packet->dts) : 0;
        }
        av_packet_unref(packet.get());
    }
    return delay;
}

// Reads the last video packets the copy will keep, ahead of it: those of
// the last few fragments (each index says its samples' times), the whole
// file when they hold none or it has no fragments.
VideoTiming readVideoTiming(const std::filesystem::path& path, const ReadablePart& part) {
    const std::size_t count = part.fragments.size();
    try {
        for (std::size_t back = 1; back <= std::min(count, kTailFragments); ++back) {
            const Source tail(path, part.fragments[count - back]);
            if (const auto delay = lastVideoDelay(tail)) return VideoTiming{*delay};
        }
        if (count > 0 && count <= kTailFragments) return {};
    } catch (const MediaError&) {
        // Read from the whole file below.
    }
    const Source whole(path);
    if (const auto delay = lastVideoDelay(whole)) return VideoTiming{*delay};
    return {};
}

// The whole copy; the caller removes an unfinished destination.
RemuxedMP4 remux(const std::filesystem::path& source, const std::filesystem::path& destination,
                 std::optional<double> endSeconds) {
    quietLibraryLogs();
    Source input(source);
    const VideoTiming timing = readVideoTiming(source, input.part());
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
