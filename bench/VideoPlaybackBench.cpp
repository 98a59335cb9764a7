// The studio's playback on 10 s clips made here with the ffmpeg tool
// (1920×1080 at 60 fps and 3840×2160 at 30 fps), beautify on, five zoom
// keyframes, composed at 1280 px:
//  - playback: frames presented per second against the source rate and the
//    share of late (dropped) frames; target at least the source rate and
//    under 1 % late;
//  - exact seek: from seek() to the sought frame on the GUI thread, at
//    random times (median and p95).
// Usage: VideoPlaybackBench [seconds=10] [seeks=20]
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "Platform/Media/MediaPlayer.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kPlaybackDimension = 1280;

// True only when ffmpeg started, ran to its end and exited with 0. The size goes straight into the
// test source's description, so it must have the form "1920x1080".
bool makeClip(const fs::path& output, const std::string& size, int fps, int seconds) {
    QProcess process;
    process.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             QString::fromStdString("testsrc2=size=" + size + ":rate=" + std::to_string(fps)), "-t",
                             QString::number(seconds), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
                             QString::fromStdString(output.string())});
    // The -1 lifts QProcess's default limit of 30 s, which a long 4K encode could pass.
    return process.waitForStarted() && process.waitForFinished(-1) && process.exitCode() == 0;
}

// Keyframe times are spread evenly over the clip: for 10 s they are 0.3, 2.3, 4.3, 6.3 and 8.3 s.
// The focus moves from (0.2, 0.3) to (0.8, 0.7), so each zoom goes to another place.
AutoZoomEdit fiveKeyframes(double duration) {
    AutoZoomEdit edit;
    edit.beautifyStyle.enabled = true;
    for (int i = 0; i < 5; ++i)
        edit.keyframes.emplace_back(QUuid::createUuid(), duration * i / 5.0 + 0.3, 1.6,
                                    GlimraPoint{0.2 + 0.15 * i, 0.3 + 0.1 * i}, 2.0, 180, 0.88, 0.45, 0.5);
    return edit;
}

// Turns the event loop on this thread, which lets the player's frame callback run while the caller
// waits. It returns in the same way at the limit as on success. The half-millisecond sleep between
// checks is part of any delay timed around it.
void pumpUntil(const std::function<bool()>& done, double limitSeconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitSeconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(500);
    }
}

// Nearest rank on a sorted copy, so the caller's order stays as it was. For 20 values the median
// is index 10 (9.5 + 0.5) and p95 is index 18 (18.05 + 0.5, cut down).
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// Playback with the realtime composition, or (`composed` false) with plain
// frames, which shows what decoding alone allows.
void measure(const fs::path& clip, const std::string& name, double fps, int seconds, int seeks, bool composed = true) {
    const auto composition = AutoZoomVideoCompositor::shared().makeRealtimePlaybackComposition(
        clip, fiveKeyframes(seconds), true, AnnotationColor::crimson, true, kPlaybackDimension);
    platform::media::MediaPlayer::Options options;
    options.playAudio = false;
    platform::media::MediaPlayer player(clip, options);
    if (composed)
        player.setComposeHook([composition](const platform::media::DecodedVideoFrame& frame, double time) {
            return composition->compose(frame, time);
        });
    std::int64_t shown = 0;
    // -1 stands for "no frame yet"; no real target can match it, as targets start at 0.
    double lastTime = -1;
    player.onFrame = [&](const QImage&, double time) {
        ++shown;
        lastTime = time;
    };
    // The first frame must be there before the counts and the clock start, or opening the clip
    // would lower the measured rate.
    pumpUntil([&] { return shown > 0; }, 10);

    // Only the difference between the two readings is used, so frames counted before play() stay
    // out of the result.
    const auto before = player.statistics();
    QElapsedTimer wall;
    wall.start();
    player.play(1);
    // Stops 0.05 s short of the end, at 9.95 s for a 10 s clip. Playback too slow to get there
    // ends after 15 s, and its rate is then taken over that longer time.
    pumpUntil([&] { return player.position() >= seconds - 0.05; }, seconds + 5);
    const double elapsed = wall.elapsed() / 1000.0;
    player.pause();
    const auto after = player.statistics();
    const double presented = double(after.presented - before.presented);
    const double dropped = double(after.dropped - before.dropped);
    const double presentedFps = presented / elapsed;
    // The floor of 1 avoids dividing by zero when nothing was counted. 6 dropped beside 594
    // presented is exactly 1 %, which misses the target.
    const double lateShare = dropped / std::max(1.0, presented + dropped);
    std::cout << name << " playback at " << kPlaybackDimension << " px: " << presentedFps << " fps presented (source "
              << fps << "), late " << lateShare * 100 << " % (" << dropped << " of " << presented + dropped << ") -> "
              << (presentedFps >= fps * 0.99 && lateShare < 0.01 ? "meets" : "misses") << " target\n";

    // The fixed seed repeats the same sequence of draws on every call, so runs with the same
    // arguments seek to the same times.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, seconds - 0.5);
    std::vector<double> delays;
    for (int i = 0; i < seeks; ++i) {
        // Rounded down to the start of a frame: 3.217 s at 60 fps becomes frame 193, or 3.2167 s.
        const double target = std::floor(at(random) * fps) / fps;
        // Cleared before the seek, so the time left by an earlier frame can't end the wait at
        // once.
        lastTime = -1;
        QElapsedTimer seekTimer;
        seekTimer.start();
        player.seek(target, true);
        // Half a frame either way (8.3 ms at 60 fps) accepts the sought frame but not its
        // neighbours. A seek that reaches the 10 s limit still enters the samples, at about 10000
        // ms.
        pumpUntil([&] { return std::abs(lastTime - target) < 0.5 / fps; }, 10);
        delays.push_back(seekTimer.nsecsElapsed() / 1e6);
    }
    std::cout << name << " exact seek to its frame: median " << percentile(delays, 0.5) << " ms, p95 "
              << percentile(delays, 0.95) << " ms over " << seeks << " seeks\n";
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that isn't a number, so such an argument ends up at the minimum. Two
    // seconds at least also keep the range of seek targets, which stops 0.5 s before the end, from
    // being empty.
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int seeks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    QTemporaryDir dir;
    const fs::path hd = fs::path(dir.path().toStdString()) / "hd60.mp4";
    const fs::path uhd = fs::path(dir.path().toStdString()) / "uhd30.mp4";
    // Both clips are finished before the first measurement, so encoding doesn't compete with
    // playback for the processor.
    if (!makeClip(hd, "1920x1080", 60, seconds) || !makeClip(uhd, "3840x2160", 30, seconds)) {
        std::cerr << "ffmpeg could not make the clips\n";
        return 1;
    }
    measure(hd, "1920x1080@60", 60, seconds, seeks);
    measure(uhd, "3840x2160@30", 30, seconds, seeks);
    // The plain runs are there for their playback rate; with a single seek, their median and p95
    // are the same sample.
    measure(hd, "1920x1080@60 plain frames", 60, seconds, 1, false);
    measure(uhd, "3840x2160@30 plain frames", 30, seconds, 1, false);
    return 0;
}
