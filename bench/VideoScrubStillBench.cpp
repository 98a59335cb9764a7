// Scrub end to refreshed still frame in the video studio, on 10 s recordings
// made here with the ffmpeg tool (1920×1080 and 3840×2160 at 30 fps, a key
// frame every 2 s as the recorder writes them). The page runs on the real
// view model with real timers: a scrub on the timeline track seeks, and the
// clock runs from the release until the stage has painted the new still
// (the 50 ms debounce included). Target: median and p95 at most 150 ms at
// 1080p. Then the still alone (the compositor's snapshot) on this thread and
// on a pool thread, as the view model runs it, and its steps one by one:
// opening the file, seeking and decoding the frame shown at the time,
// building the beautify pipeline and composing at the 1200-pixel preview size.
// The still on a pool thread costs more than on this one; to see what the
// allocator's per-thread arenas have to do with it, run it again with
// MALLOC_ARENA_MAX=1 in the environment, or with "trim" to hand freed memory
// back (malloc_trim) after every still.
// Usage: VideoScrubStillBench [samples=20] [trim]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include "Glimra/VideoStudio/AutoZoomTimelineCard.hpp"
#include "Glimra/VideoStudio/FocusPreview.hpp"
#include "Glimra/VideoStudio/TimelineTrack.hpp"
#include "Glimra/VideoStudio/VideoPreviewStage.hpp"
#include "Glimra/VideoStudio/VideoZoomStudioView.hpp"
#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/BeautifyVideoFramePipeline.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "Platform/Async/QtScheduler.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "support/StudioBenchServices.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kClipSeconds = 10;
constexpr int kClipFPS = 30;
constexpr int kStillDimension = 1200;
constexpr double kTargetMs = 150;

bool makeClip(const fs::path& output, const std::string& size) {
    QProcess process;
    process.start("ffmpeg",
                  {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                   QString::fromStdString("testsrc2=size=" + size + ":rate=" + std::to_string(kClipFPS)), "-t",
                   QString::number(kClipSeconds), "-c:v", "libx264", "-preset", "superfast", "-g",
                   QString::number(2 * kClipFPS), "-pix_fmt", "yuv420p", QString::fromStdString(output.string())});
    return process.waitForStarted() && process.waitForFinished(-1) && process.exitCode() == 0;
}

struct Figures {
    double median = 0, p95 = 0;
};

Figures figures(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]};
}

void print(const char* what, const Figures& f) {
    std::printf("  %-34s median %7.1f ms   p95 %7.1f ms\n", what, f.median, f.p95);
}

// Runs the event loop until `done` holds, checking every millisecond; the
// thread sleeps in between, as the application's GUI thread does.
bool waitFor(const std::function<bool()>& done, int limitMs = 30000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Times spread over the clip, a frame apart at least, in a fixed order.
std::vector<double> scrubTargets(int count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> frame(0, kClipSeconds * kClipFPS - 2);
    std::vector<double> times;
    while (static_cast<int>(times.size()) < count) {
        const double t = (frame(random) + 0.5) / kClipFPS;
        if (times.empty() || std::abs(times.back() - t) > 0.1) times.push_back(t);
    }
    return times;
}

struct Studio : StudioBenchServices {
    testsupport::FakeUIPorts ui;
    platform::QtScheduler scheduler;
    std::unique_ptr<GlimraStudioViewModel> vm;
    std::unique_ptr<VideoZoomStudioView> page;

    Studio() {
        const GlimraUIPorts ports = ui.ports(platform::Clock::system(), scheduler, {});
        vm = std::make_unique<GlimraStudioViewModel>(services(1.0), ports);
        vm->setLanguage(VeskLanguage::en);
        page = std::make_unique<VideoZoomStudioView>(*vm);
        page->resize(1320, 820);
        page->show();
    }
    ~Studio() {
        page.reset();
        vm.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    bool load(const fs::path& clip) {
        platform::startDetached(vm->loadVideoIntoStudio(clip, {}, {}), "bench load");
        return waitFor([&] { return !vm->videoPreviewImage().isNull() && vm->videoEditConfig().trimEnd; });
    }

    void send(QEvent::Type type, QPointF at) {
        TimelineTrack& track = *page->timeline()->track();
        const bool move = type == QEvent::MouseMove;
        QMouseEvent event(type, at, track.mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&track, &event);
    }

    // A scrub from the playhead to `time`; milliseconds from the release to
    // the painted still, or a negative number when none came.
    double scrubToStill(double time) {
        TimelineTrack& track = *page->timeline()->track();
        const double width = track.width();
        const double from = width * vm->playheadTime() / vm->videoDuration();
        const double to = width * time / vm->videoDuration();
        int stills = 0;
        QObject context;
        QObject::connect(vm.get(), &GlimraStudioViewModel::videoPreviewImageChanged, &context, [&] { ++stills; });
        // Above the pills: the track's background scrubs.
        send(QEvent::MouseButtonPress, {from, 3});
        for (int i = 1; i <= 8; ++i) send(QEvent::MouseMove, {from + (to - from) * i / 8, 3});
        QElapsedTimer timer;
        timer.start();
        send(QEvent::MouseButtonRelease, {to, 3});
        if (!waitFor([&] { return stills > 0; })) return -1;
        page->stage()->focusPreview()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        return ms;
    }
};

// The still's steps one by one, as the compositor takes them.
struct StepTimes {
    std::vector<double> snapshot, pooled, open, seekDecode, pipeline, compose;
};

void timeSteps(const fs::path& clip, const std::vector<double>& times, const BeautifyStyle& style, bool trim,
               StepTimes& out) {
    using platform::media::VideoReader;
    for (const double t : times) {
        QElapsedTimer timer;
        timer.start();
        const AutoZoomEdit edit{{}, style, {}, {}};
        const auto snapshot = AutoZoomVideoCompositor::shared().renderPreviewSnapshot(
            clip, t, edit, false, AnnotationColor::crimson, false, kStillDimension);
        if (trim) malloc_trim(0);
        out.snapshot.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        QThreadPool::globalInstance()->start([&] {
            AutoZoomVideoCompositor::shared().renderPreviewSnapshot(clip, t, edit, false, AnnotationColor::crimson,
                                                                    false, kStillDimension);
            if (trim) malloc_trim(0);
        });
        QThreadPool::globalInstance()->waitForDone();
        out.pooled.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        VideoReader reader(clip);
        out.open.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        reader.seekToShownFrame(t);
        const auto frame = reader.nextDecoded();
        out.seekDecode.push_back(timer.nsecsElapsed() / 1e6);
        if (!frame) continue;
        timer.restart();
        const BeautifyVideoFramePipeline pipeline(QSizeF(frame->size()), style, kStillDimension, kStillDimension, {});
        out.pipeline.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QImage image = pipeline.compose(*frame, t, VideoOverlaySettings{});
        out.compose.push_back(timer.nsecsElapsed() / 1e6);
        if (image.isNull()) std::fprintf(stderr, "empty still at %.2f s\n", t);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
    const bool trim = argc > 2 && std::string(argv[2]) == "trim";
    const char* arenas = std::getenv("MALLOC_ARENA_MAX");
    std::printf("allocator: %s arenas%s\n", arenas ? arenas : "default", trim ? ", malloc_trim after every still" : "");

    QTemporaryDir folder;
    struct Recording {
        const char* name;
        std::string size;
    };
    const Recording recordings[] = {{"1080p", "1920x1080"}, {"4K", "3840x2160"}};
    std::printf("Scrub end to refreshed still frame, %d scrubs per recording (target %.0f ms at 1080p)\n", samples,
                kTargetMs);
    bool met = true;
    for (const Recording& r : recordings) {
        const fs::path clip = fs::path(folder.path().toStdString()) / (std::string(r.name) + ".mp4");
        if (!makeClip(clip, r.size)) {
            std::fprintf(stderr, "ffmpeg could not make the %s recording\n", r.name);
            return 1;
        }
        const std::vector<double> times = scrubTargets(samples);
        std::vector<double> endToEnd;
        BeautifyStyle style;
        {
            Studio studio;
            if (!studio.load(clip)) {
                std::fprintf(stderr, "the %s recording did not load\n", r.name);
                return 1;
            }
            style = studio.vm->beautifyStyle();
            for (const double t : times) {
                const double ms = studio.scrubToStill(t);
                if (ms < 0) {
                    std::fprintf(stderr, "no still after the scrub to %.2f s\n", t);
                    return 1;
                }
                endToEnd.push_back(ms);
            }
        }
        StepTimes steps;
        timeSteps(clip, times, style, trim, steps);

        std::printf("%s (%s, %d s, key frame every 2 s):\n", r.name, r.size.c_str(), kClipSeconds);
        const Figures total = figures(endToEnd);
        print("scrub end to painted still", total);
        print("the still alone, on this thread", figures(steps.snapshot));
        print("the still alone, on a pool thread", figures(steps.pooled));
        print("  open the file", figures(steps.open));
        print("  seek and decode the shown frame", figures(steps.seekDecode));
        print("  build the beautify pipeline", figures(steps.pipeline));
        print("  compose the frame at 1200 px", figures(steps.compose));
        if (std::string(r.name) == "1080p") met = total.median <= kTargetMs && total.p95 <= kTargetMs;
    }
    std::printf("1080p target %s\n", met ? "met" : "missed");
    return 0;
}
