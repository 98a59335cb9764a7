// A 10 s recording of the whole 1920x1080 test desktop at 30 and at 60 fps
// while a helper process keeps a quarter of the screen moving: frames
// written against frames expected, frames dropped, and CPU seconds per second
// of recording, beside the same recording by ffmpeg's x11grab with libx264 at
// the same preset. Run inside scripts/test-env.sh.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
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

namespace {

constexpr double kSeconds = 10;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

double cpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec * 1e-6;
}

double selfCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// A child process that repaints a moving quarter of the root window 60 times a second.
pid_t startPainter() {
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
        const xcb_rectangle_t rect{x, y, kWidth / 2, kHeight / 2};
        xcb_poly_fill_rectangle(c, screen->root, gc, 1, &rect);
        xcb_flush(c);
        usleep(16'667);
    }
}

struct FileFrames {
    int count = 0;
    double firstSecondGap = 0;   // the largest gap between frames of the first second
};

FileFrames readFrames(const std::filesystem::path& file) {
    platform::media::VideoReader reader(file);
    reader.setMaximumSize(QSize(64, 36));
    FileFrames frames;
    double last = 0;
    while (const auto frame = reader.next()) {
        if (frames.count > 0 && last < 1.0) frames.firstSecondGap = std::max(frames.firstSecondGap, frame->timeSeconds - last);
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
    sources.screen = platform::makeScreenFrameGrabber({QRect(0, 0, kWidth, kHeight), std::nullopt, true});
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
               "libx264", "-preset", RecordingVideoFormat::kLiveEncoderPreset, "-profile:v", "high", "-pix_fmt", "yuv420p", "-b:v", "8294400",
               file.c_str(), static_cast<char*>(nullptr));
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

} // namespace

int main() {
    const pid_t painter = startPainter();
    const auto dir = std::filesystem::temp_directory_path() / ("glimra-recording-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const int fps : {30, 60}) {
        const double ours = recordWithSession(fps, dir / ("glimra-" + std::to_string(fps) + ".mp4"));
        const double theirs = recordWithFfmpeg(fps, dir / ("ffmpeg-" + std::to_string(fps) + ".mp4"));
        std::printf("CPU ratio at %d fps (glimra / ffmpeg x11grab): %.2f\n", fps, theirs > 0 ? ours / theirs : 0.0);
    }
    kill(painter, SIGTERM);
    waitpid(painter, nullptr, 0);
    std::filesystem::remove_all(dir);
    return 0;
}
