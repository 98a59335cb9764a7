// A 10 s recording of the whole 1920x1080 test desktop at 30 and at 60 fps
// while a helper process keeps a quarter of the screen moving: frames
// written against frames expected, frames dropped, and CPU seconds per second
// of recording, beside the same recording by ffmpeg's x11grab with libx264 at
// the same preset. First, how soon a recording begins: from the start call
// (grabber, session, start) to the moment the file's first frame shows,
// read from a patch whose colour codes the time it was painted. Target: the
// first frame within 100 ms. Run inside scripts/test-env.sh; "start" as the
// argument measures only the start.
//
// "starved": the same screen recorded at 60 fps on two cores shared with two
// busy loops, three rounds alternating with ffmpeg on the same cores. A patch
// shows a counter that goes up 60 times a second; each file is decoded and
// the distinct counters its pictures show are counted (ffmpeg fills its gaps
// with copies, so its frame count says nothing); its file is tagged BT.709
// like ours, so both patches read back alike. Cores from
// GLIMRA_BENCH_CORES ("6,7" when unset).

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sched.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <xcb/xcb.h>

#include "GlimraCore/Model/RecordingConfig.hpp"
#include "GlimraCore/Recording/RecordingVideoFormat.hpp"
#include "GlimraCore/Recording/StreamRecordingSession.hpp"
#include "Platform/Capture/ScreenFrameGrabber.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "Platform/MonotonicClock.hpp"

#include "support/TimePatch.hpp"

namespace {

// As in the application: our windows are asked for on every frame, and none is shown.
std::vector<std::uint32_t> noWindowsOfOurs() { return {}; }

constexpr double kSeconds = 10;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kStartRuns = 7;
constexpr double kStartTargetSeconds = 0.1;
// The time patch: its colour changes every tick, a tick number in 15 bits.
constexpr int kPatchSide = 128;
constexpr double kPatchTickSeconds = 0.005;

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

double selfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// A child process that repaints a moving quarter of the root window 60 times
// a second, short of `clearSide` pixels at the right and bottom edges.
pid_t startPainter(int clearSide = 0) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, screen->root, 0, nullptr);
    for (std::uint32_t tick = 0;; ++tick) {
        const std::uint32_t colour = (tick * 2654435761u) & 0xFFFFFF;
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const auto x = static_cast<std::int16_t>((tick * 16) % (kWidth / 2));
        const auto y = static_cast<std::int16_t>((tick * 9) % (kHeight / 2));
        const xcb_rectangle_t rect{x, y, static_cast<std::uint16_t>(kWidth / 2 - clearSide),
                                   static_cast<std::uint16_t>(kHeight / 2 - clearSide)};
        xcb_poly_fill_rectangle(c, screen->root, gc, 1, &rect);
        xcb_flush(c);
        usleep(16'667);
    }
}

std::uint32_t patchColour(std::uint32_t tick) { return benchsupport::timePatchColour(tick); }

// The tick a patch colour codes (the mean over its middle), or -1.
int patchTick(const QImage& image) {
    return benchsupport::timePatchTick(
        image, QRect(kWidth - kPatchSide * 3 / 4, kHeight - kPatchSide * 3 / 4, kPatchSide / 2, kPatchSide / 2));
}

// A child process that paints the patch in the bottom-right corner, coded
// with its tick, every `tickSeconds` from `origin` (monotonic seconds) on.
pid_t startPatchPainter(double origin, double tickSeconds) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, screen->root, 0, nullptr);
    for (std::uint32_t tick = 0;; ++tick) {
        const double at = origin + tick * tickSeconds;
        const timespec until{static_cast<time_t>(at), static_cast<long>((at - std::floor(at)) * 1e9)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        const std::uint32_t colour = patchColour(tick);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t rect{kWidth - kPatchSide, kHeight - kPatchSide, kPatchSide, kPatchSide};
        xcb_poly_fill_rectangle(c, screen->root, gc, 1, &rect);
        xcb_flush(c);
    }
}

// Start call to the painting the file's first frame shows, and to the return of start().
void measureStart(int fps, const std::filesystem::path& file) {
    const double origin = platform::monotonicSeconds() + 0.1;
    const pid_t painter = startPatchPainter(origin, kPatchTickSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> firstFrame, started;
    for (int run = 0; run < kStartRuns; ++run) {
        RecordingConfig config;
        config.fps = fps;
        config.showsCursor = true;
        const double key = platform::monotonicSeconds();
        StreamRecordingSession::Sources sources;
        sources.screen =
            platform::makeScreenFrameGrabber({QRect(0, 0, kWidth, kHeight), std::nullopt, true, noWindowsOfOurs});
        StreamRecordingSession session(std::move(sources), config, file, QSizeF(kWidth, kHeight), nullptr, {}, {});
        session.start();
        started.push_back(platform::monotonicSeconds() - key);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        session.stop();
        platform::media::VideoReader reader(file);
        const auto frame = reader.next();
        const int tick = frame ? patchTick(frame->image) : -1;
        if (tick < 0) {
            std::fprintf(stderr, "no time patch in the first frame\n");
            continue;
        }
        firstFrame.push_back(origin + tick * kPatchTickSeconds - key);
    }
    kill(painter, SIGTERM);
    waitpid(painter, nullptr, 0);
    if (firstFrame.empty()) return;
    std::sort(firstFrame.begin(), firstFrame.end());
    std::sort(started.begin(), started.end());
    const double median = firstFrame[firstFrame.size() / 2];
    std::printf("glimra  %2d fps start: first frame shows the screen %.0f ms after the start call (median of %zu; "
                "%.0f to %.0f ms), target %.0f ms: %s; start() returned after %.0f ms\n",
                fps, median * 1e3, firstFrame.size(), firstFrame.front() * 1e3, firstFrame.back() * 1e3,
                kStartTargetSeconds * 1e3, median <= kStartTargetSeconds ? "met" : "missed",
                started[started.size() / 2] * 1e3);
}

struct FileFrames {
    int count = 0;
    double firstSecondGap = 0; // the largest gap between frames of the first second
};

FileFrames readFrames(const std::filesystem::path& file) {
    platform::media::VideoReader reader(file);
    reader.setMaximumSize(QSize(64, 36));
    FileFrames frames;
    double last = 0;
    while (const auto frame = reader.next()) {
        if (frames.count > 0 && last < 1.0)
            frames.firstSecondGap = std::max(frames.firstSecondGap, frame->timeSeconds - last);
        last = frame->timeSeconds;
        ++frames.count;
    }
    return frames;
}

double recordWithSession(int fps, const std::filesystem::path& file) {
    RecordingConfig config;
    config.fps = fps;
    config.showsCursor = true;
    StreamRecordingSession::Sources sources;
    sources.screen =
        platform::makeScreenFrameGrabber({QRect(0, 0, kWidth, kHeight), std::nullopt, true, noWindowsOfOurs});
    StreamRecordingSession session(std::move(sources), config, file, QSizeF(kWidth, kHeight), nullptr, {}, {});
    const double cpuBefore = selfCpu();
    session.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const auto result = session.stop();
    const auto statistics = session.statistics();
    const double cpu = selfCpu() - cpuBefore;
    const FileFrames frames = readFrames(file);
    const double expected = kSeconds * fps;
    std::printf("glimra  %2d fps: %d frames in the file of %.0f expected (%.1f%%), grabbed %lld, dropped %lld "
                "(%.2f%%), largest gap of the first second %.3f s (%.2f frame periods), %.2f CPU s per recorded "
                "s, duration %.2f s\n",
                fps, frames.count, expected, 100.0 * frames.count / expected,
                static_cast<long long>(statistics.framesGrabbed), static_cast<long long>(statistics.framesDropped),
                100.0 * statistics.framesDropped / expected, frames.firstSecondGap, frames.firstSecondGap * fps,
                cpu / kSeconds, result.durationSeconds);
    return cpu / kSeconds;
}

double recordWithFfmpeg(int fps, const std::filesystem::path& file) {
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0";
    const std::string rate = std::to_string(fps);
    const std::string seconds = std::to_string(static_cast<int>(kSeconds));
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("ffmpeg", "ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate",
               rate.c_str(), "-video_size", "1920x1080", "-i", display.c_str(), "-t", seconds.c_str(), "-c:v",
               "libx264", "-preset", RecordingVideoFormat::kLiveEncoderPreset, "-profile:v", "high", "-pix_fmt",
               "yuv420p", "-b:v", "8294400", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double cpu = cpuSeconds(usage);
    const FileFrames frames = readFrames(file);
    std::printf("ffmpeg  %2d fps: %d frames in the file, largest gap of the first second %.3f s, %.2f CPU s per "
                "recorded s\n",
                fps, frames.count, frames.firstSecondGap, cpu / kSeconds);
    return cpu / kSeconds;
}

constexpr double kCounterHz = 60;
constexpr int kStarvedFps = 60;
constexpr int kStarvedRounds = 3;
constexpr int kMaxCounterStep = 600; // ten seconds of painting

cpu_set_t benchCores() {
    const char* listed = std::getenv("GLIMRA_BENCH_CORES");
    const std::string cores = listed ? listed : "6,7";
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t at = 0;
    while (at < cores.size()) {
        const std::size_t comma = std::min(cores.find(',', at), cores.size());
        CPU_SET(std::stoi(cores.substr(at, comma - at)), &set);
        at = comma + 1;
    }
    return set;
}

void pinToBenchCores() {
    const cpu_set_t set = benchCores();
    sched_setaffinity(0, sizeof set, &set);
}

pid_t startBusyLoop() {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    pinToBenchCores();
    for (std::uint64_t n = 0;; ++n) asm volatile("" : "+r"(n));
}

struct CountedFile {
    int distinct = 0;
    int painted = 0;       // counters painted from the file's first to its last
    double longestGap = 0; // seconds of painting between two pictures shown one after the other
};

CountedFile countPictures(const std::filesystem::path& file) {
    platform::media::VideoReader reader(file);
    std::set<int> seen;
    std::vector<int> order;
    while (const auto frame = reader.next()) {
        const int tick = patchTick(frame->image);
        // A misread patch (a picture torn mid-paint) is no counter of the run.
        if (tick < 0 || (!order.empty() && (tick < order.back() || tick - order.back() > kMaxCounterStep))) continue;
        if (order.empty() || order.back() != tick) order.push_back(tick);
        seen.insert(tick);
    }
    CountedFile counted;
    if (order.empty()) return counted;
    counted.distinct = static_cast<int>(seen.size());
    counted.painted = *seen.rbegin() - *seen.begin() + 1;
    for (std::size_t i = 1; i < order.size(); ++i)
        counted.longestGap = std::max(counted.longestGap, (order[i] - order[i - 1]) / kCounterHz);
    return counted;
}

// The child of a starved round: the recording alone, on the bench cores.
int recordStarvedChild(const std::filesystem::path& file) {
    RecordingConfig config;
    config.fps = kStarvedFps;
    config.showsCursor = true;
    StreamRecordingSession::Sources sources;
    sources.screen =
        platform::makeScreenFrameGrabber({QRect(0, 0, kWidth, kHeight), std::nullopt, true, noWindowsOfOurs});
    StreamRecordingSession session(std::move(sources), config, file, QSizeF(kWidth, kHeight), nullptr, {}, {});
    session.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    session.stop();
    const auto statistics = session.statistics();
    std::printf("(grabbed %lld, written %lld, dropped %lld) ", static_cast<long long>(statistics.framesGrabbed),
                static_cast<long long>(statistics.framesWritten), static_cast<long long>(statistics.framesDropped));
    std::fflush(stdout);
    return 0;
}

// Runs `arguments` pinned to the bench cores; its CPU seconds.
double runPinned(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        pinToBenchCores();
        std::vector<char*> argv;
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return cpuSeconds(usage);
}

void measureStarved(const std::filesystem::path& dir, const char* self) {
    // The moving picture keeps off the counter.
    const pid_t mover = startPainter(kPatchSide);
    const pid_t counter = startPatchPainter(platform::monotonicSeconds() + 0.05, 1 / kCounterHz);
    const pid_t busy[] = {startBusyLoop(), startBusyLoop()};
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0";
    double share[2] = {0, 0};
    for (int round = 0; round < kStarvedRounds; ++round) {
        for (const bool ffmpeg : {false, true}) {
            const auto file = dir / ((ffmpeg ? "ffmpeg-starved-" : "glimra-starved-") + std::to_string(round) + ".mp4");
            std::printf("%s starved round %d: ", ffmpeg ? "ffmpeg" : "glimra", round + 1);
            std::fflush(stdout);
            const double cpu = ffmpeg ? runPinned({"ffmpeg",
                                                   "-hide_banner",
                                                   "-loglevel",
                                                   "error",
                                                   "-y",
                                                   "-f",
                                                   "x11grab",
                                                   "-framerate",
                                                   std::to_string(kStarvedFps),
                                                   "-video_size",
                                                   "1920x1080",
                                                   "-i",
                                                   display,
                                                   "-t",
                                                   std::to_string(static_cast<int>(kSeconds)),
                                                   "-vf",
                                                   "scale=out_color_matrix=bt709:out_range=tv",
                                                   "-colorspace",
                                                   "bt709",
                                                   "-color_primaries",
                                                   "bt709",
                                                   "-color_trc",
                                                   "bt709",
                                                   "-c:v",
                                                   "libx264",
                                                   "-preset",
                                                   RecordingVideoFormat::kLiveEncoderPreset,
                                                   "-profile:v",
                                                   "high",
                                                   "-pix_fmt",
                                                   "yuv420p",
                                                   "-b:v",
                                                   "8294400",
                                                   file.string()})
                                      : runPinned({self, "starved-child", file.string()});
            const CountedFile counted = countPictures(file);
            const double part = counted.painted > 0 ? double(counted.distinct) / counted.painted : 0;
            share[ffmpeg ? 1 : 0] += part / kStarvedRounds;
            std::printf("%d of %d painted counters (%.0f%%), longest gap %.0f ms, %.2f CPU s per recorded s\n",
                        counted.distinct, counted.painted, part * 100, counted.longestGap * 1e3, cpu / kSeconds);
        }
    }
    std::printf("starved, mean share of painted counters: glimra %.0f%%, ffmpeg x11grab %.0f%%\n", share[0] * 100,
                share[1] * 100);
    for (const pid_t pid : {mover, counter, busy[0], busy[1]}) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "starved-child") return recordStarvedChild(argv[2]);
    const bool startOnly = argc > 1 && std::string(argv[1]) == "start";
    const bool starvedOnly = argc > 1 && std::string(argv[1]) == "starved";
    const auto dir = std::filesystem::temp_directory_path() / ("glimra-recording-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    if (starvedOnly) {
        measureStarved(dir, "/proc/self/exe");
        std::filesystem::remove_all(dir);
        return 0;
    }
    for (const int fps : {30, 60}) measureStart(fps, dir / "start.mp4");
    if (startOnly) {
        std::filesystem::remove_all(dir);
        return 0;
    }
    const pid_t painter = startPainter();
    for (const int fps : {30, 60}) {
        const double ours = recordWithSession(fps, dir / ("glimra-" + std::to_string(fps) + ".mp4"));
        const double theirs = recordWithFfmpeg(fps, dir / ("ffmpeg-" + std::to_string(fps) + ".mp4"));
        std::printf("CPU ratio at %d fps (glimra / ffmpeg x11grab): %.2f\n", fps, theirs > 0 ? ours / theirs : 0.0);
    }
    kill(painter, SIGTERM);
    waitpid(painter, nullptr, 0);
    measureStarved(dir, "/proc/self/exe");
    std::filesystem::remove_all(dir);
    return 0;
}
