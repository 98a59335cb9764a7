// The remux that ends a long recording: its work file, 10 minutes of
// 1920x1080 at 30 fps in fragments as the recorder writes them: 20 s of the
// ffmpeg tool's testsrc (x264 at a fast preset, 8 Mb/s, AAC) played 30 times
// over by the tool without re-encoding. Made once into GLIMRA_BENCH_DIR (a
// temporary folder when unset) and reused from there.
// Wall and processor seconds with the page cache warm, rounds interleaved,
// medians printed:
//  - remux: remuxToFaststartMP4 of the work file, as at a recording's stop;
//  - video read: one pass over the work file's video packets alone (sound
//    discarded), what a pass over the source ahead of the copy costs.
// Usage: MP4RemuxBench [rounds=3]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "Platform/Media/FfmpegSupport.hpp"
#include "Platform/Media/MP4Remuxer.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kClipSeconds = 20;
constexpr int kRepeats = 30;
constexpr const char* kSize = "1920x1080";
constexpr int kFps = 30;
constexpr const char* kPreset = "superfast";
constexpr const char* kBitRate = "8M";
// As MP4Writer writes a recording's work file.
constexpr const char* kFragmentedFlags = "frag_keyframe+empty_moov+delay_moov+default_base_moof";
constexpr const char* kFragmentMicroseconds = "500000";

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
};

template <typename F> void measure(Timing& timing, F&& work) {
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    timing.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    timing.cpu.push_back(cpuSeconds() - cpuStart);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool runTool(const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    return tool.waitForStarted() && tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

bool makeWorkFile(const fs::path& file) {
    const QString clip = QString::fromStdString(file.string() + ".clip.mp4");
    const QString partial = QString::fromStdString(file.string() + ".part");
    const bool made = runTool({"-f",       "lavfi",
                               "-i",       QString("testsrc=size=%1:rate=%2").arg(kSize).arg(kFps),
                               "-f",       "lavfi",
                               "-i",       "sine=frequency=440:sample_rate=48000",
                               "-t",       QString::number(kClipSeconds),
                               "-c:v",     "libx264",
                               "-preset",  kPreset,
                               "-b:v",     kBitRate,
                               "-threads", "2",
                               "-pix_fmt", "yuv420p",
                               "-c:a",     "aac",
                               "-b:a",     "128k",
                               clip}) &&
                      runTool({"-stream_loop", QString::number(kRepeats - 1), "-i", clip, "-c", "copy", "-movflags",
                               kFragmentedFlags, "-frag_duration", kFragmentMicroseconds, "-f", "mp4", partial});
    fs::remove(clip.toStdString());
    if (!made) return false;
    fs::rename(partial.toStdString(), file);
    return true;
}

// Reads every video packet of `file` once, sound discarded; their count.
std::int64_t readVideoPackets(const fs::path& file) {
    using namespace platform::media::detail;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) return -1;
    InputPtr input(raw);
    avformat_find_stream_info(input.get(), nullptr);
    int video = -1;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (video < 0 && input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            video = int(i);
        else
            input->streams[i]->discard = AVDISCARD_ALL;
    }
    std::int64_t packets = 0;
    PacketPtr packet = makePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        packets += packet->stream_index == video;
        av_packet_unref(packet.get());
    }
    return packets;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir scratch;
    const char* kept = std::getenv("GLIMRA_BENCH_DIR");
    const fs::path dir = kept ? fs::path(kept) : fs::path(scratch.path().toStdString());
    fs::create_directories(dir);
    const fs::path work = dir / "remux-bench-work.mp4";
    if (!fs::exists(work)) {
        std::printf("making the work file (%d s of %s at %d fps)...\n", kClipSeconds * kRepeats, kSize, kFps);
        if (!makeWorkFile(work)) {
            std::fprintf(stderr, "the ffmpeg tool failed\n");
            return 1;
        }
    }
    const fs::path made = dir / "remux-bench-made.mp4";
    std::printf("work file: %.1f MB\n", double(fs::file_size(work)) / 1e6);

    // Once untimed: the page cache holds the work file for every round.
    readVideoPackets(work);
    Timing remux, videoRead;
    std::int64_t frames = 0, packets = 0;
    for (int round = 0; round < rounds; ++round) {
        measure(remux, [&] { frames = platform::media::remuxToFaststartMP4(work, made).videoFrames; });
        measure(videoRead, [&] { packets = readVideoPackets(work); });
    }
    fs::remove(made);
    std::printf("frames remuxed: %lld; video packets read: %lld\n", static_cast<long long>(frames),
                static_cast<long long>(packets));
    std::printf("%-12s %8s %8s\n", "", "wall s", "cpu s");
    std::printf("%-12s %8.3f %8.3f\n", "remux", median(remux.wall), median(remux.cpu));
    std::printf("%-12s %8.3f %8.3f\n", "video read", median(videoRead.wall), median(videoRead.cpu));
    std::printf("video read / remux: %.0f%% wall, %.0f%% cpu\n", 100 * median(videoRead.wall) / median(remux.wall),
                100 * median(videoRead.cpu) / median(remux.cpu));
    return frames > 0 && packets == frames ? 0 : 1;
}
