// The video studio as a person feels it, on a 10-minute 1080p video with 50
// zoom keyframes. "Pill drag" and "Scrub": a pointer move on the timeline
// track to the repainted track, the keyframe list republished as the view
// model would (target p95 8 ms; a pill drag asks for no preview refresh
// while it moves). "Stage paint": one composed frame from a 1920 × 1080 or
// 3840 × 2160 source painted in a 1280 × 720 stage (target 4 ms). Prints
// p50/p95 as counters. Offscreen unless the environment names a platform.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include "Glimra/VideoStudio/TimelineTrack.hpp"
#include "Glimra/VideoStudio/VideoFrameView.hpp"

namespace {

constexpr double kVideoSeconds = 600;
constexpr int kKeyframes = 50;
// 900 px for 600 s makes one pixel two thirds of a second, the scale behind the drag distances
// below.
constexpr int kTrackWidth = 900;

// Sorts its own copy. The ranks are whole-number divisions: 60 samples give index 30 for p50 and
// 57 for p95. Without samples no counter is set.
void report(benchmark::State& state, std::vector<double> samplesMs) {
    if (samplesMs.empty()) return;
    std::sort(samplesMs.begin(), samplesMs.end());
    state.counters["p50_ms"] = samplesMs[samplesMs.size() / 2];
    state.counters["p95_ms"] = samplesMs[std::min(samplesMs.size() - 1, samplesMs.size() * 95 / 100)];
}

// Plays the view model's part for one track: each edit callback copies the track's state, changes
// it and sets it back, so a timed move includes that round trip. The callbacks hold this rig's
// address, so it must stay where it was built.
struct TrackRig {
    TrackRig() {
        TimelineTrack::Actions actions;
        actions.seek = [this](double t) {
            auto s = track->state();
            s.playheadTime = t;
            track->setState(s);
        };
        actions.moveKeyframe = [this](const QUuid& id, double t) {
            auto s = track->state();
            // The upper bound keeps the pill's end inside the video: one of 1.5 s can start at
            // 598.5 s at the latest.
            for (TimelinePill& p : s.pills)
                if (p.id == id) p.startTime = std::clamp(t, 0.0, kVideoSeconds - p.duration);
            track->setState(s);
        };
        actions.select = [this](const QUuid& id) {
            auto s = track->state();
            s.selectedID = id;
            track->setState(s);
        };
        // Only counted; the pill drag compares the count before and after its moves.
        actions.dragEnded = [this] { ++refreshRequests; };
        track = std::make_unique<TimelineTrack>(tracker, actions);
        track->resize(kTrackWidth, 40);
        TimelineTrack::State s;
        s.videoDuration = kVideoSeconds;
        s.trimStart = 4;
        s.trimEnd = 590;
        // Starts run from 0 to 588 s in steps of 12 s, which is 18 px on the track.
        for (int i = 0; i < kKeyframes; ++i)
            s.pills.push_back({QUuid::createUuid(), i * 12.0, 1.5, 0.3, 1.5 + (i % 5) * 0.3});
        for (int i = 0; i < 300; ++i) s.clickTimes.push_back(i * 2.0);
        track->setState(s);
        // Allocated once at the track's size, so paint() doesn't add an allocation to each sample.
        canvas = QImage(track->size(), QImage::Format_ARGB32_Premultiplied);
    }

    // A move names no button of its own but reports the left one as held; a release is the
    // reverse. sendEvent returns after the track has handled the event, so a timer around this
    // call covers the handler.
    void send(QEvent::Type type, QPointF at) {
        const bool move = type == QEvent::MouseMove;
        QMouseEvent event(type, at, at, move ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(track.get(), &event);
    }
    // render() draws the widget into the image at once, without a visible window or a queued paint
    // event. Clearing the canvas is part of the timed work.
    void paint() {
        canvas.fill(Qt::black);
        track->render(&canvas);
    }

    // Declared before the track, which is built with it, and so destroyed after it.
    TimelineDragTracker tracker;
    std::unique_ptr<TimelineTrack> track;
    QImage canvas;
    int refreshRequests = 0;
};

void BM_PillDrag(benchmark::State& state) {
    TrackRig rig;
    // The 26th pill starts at 300 s: the middle of the track.
    const double startX = kTrackWidth * 300.0 / kVideoSeconds + 10;
    std::vector<double> samples;
    for (auto _ : state) {
        rig.send(QEvent::MouseButtonPress, {startX, 18});
        // Read after the press, so only requests made by the moves can differ from it.
        int refreshesDuringMove = rig.refreshRequests;
        // Sixty moves of 3 px take the pointer from x = 460 to 640, which is 120 s on the
        // timeline.
        for (int step = 1; step <= 60; ++step) {
            QElapsedTimer timer;
            timer.start();
            rig.send(QEvent::MouseMove, {startX + step * 3.0, 18});
            rig.paint();
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        if (rig.refreshRequests != refreshesDuringMove) state.SkipWithError("a refresh during the drag");
        rig.send(QEvent::MouseButtonRelease, {startX + 180, 18});
        // Back again so every iteration drags the same pill over the same span.
        rig.send(QEvent::MouseButtonPress, {startX + 182, 18});
        // From startX + 182 to startX + 2 is again 180 px, so the pill returns to its old start.
        // This way back isn't sampled, though it does count in the library's own time per
        // iteration.
        rig.send(QEvent::MouseMove, {startX + 2, 18});
        rig.send(QEvent::MouseButtonRelease, {startX + 2, 18});
    }
    report(state, samples);
    // An iteration holds two drags, there and back, hence the 2: one request per release gives 1.
    state.counters["refreshes_per_drag"] = double(rig.refreshRequests) / (2.0 * double(state.iterations()));
}

void BM_Scrub(benchmark::State& state) {
    TrackRig rig;
    std::vector<double> samples;
    for (auto _ : state) {
        rig.send(QEvent::MouseButtonPress, {5, 4});
        // x runs from 10 to 895, so a pass gives 60 samples, each a jump of 15 px or 10 s. At y =
        // 4 the pointer is higher up than the y = 18 used to grab a pill.
        for (int x = 10; x < kTrackWidth; x += 15) {
            QElapsedTimer timer;
            timer.start();
            rig.send(QEvent::MouseMove, {double(x), 4});
            rig.paint();
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        rig.send(QEvent::MouseButtonRelease, {double(kTrackWidth), 4});
    }
    report(state, samples);
}

QImage composedFrame(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(QPointF(0, 0), QPointF(size.width(), size.height()));
    g.setColorAt(0, QColor(40, 80, 140));
    g.setColorAt(1, QColor(140, 50, 90));
    p.fillRect(image.rect(), g);
    // The white block spans 1/8 to 5/8 of each side. Being off centre, it lands elsewhere in the
    // vertically mirrored copy, which makes the two stage frames differ.
    p.fillRect(QRect(size.width() / 8, size.height() / 8, size.width() / 2, size.height() / 2), Qt::white);
    return image;
}

void BM_StagePaint(benchmark::State& state) {
    const QSize source(int(state.range(0)), int(state.range(1)));
    VideoFrameView view;
    view.resize(1280, 720);
    QImage stage(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Built before the loop to keep their cost out of the samples. Alternating them means the view
    // never gets the same image twice in a row.
    const QImage frames[] = {composedFrame(source), composedFrame(source).mirrored()};
    std::vector<double> samples;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view.showFrame(frames[n++ % 2]);
        view.render(&stage);
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report(state, samples);
}

} // namespace

BENCHMARK(BM_PillDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scrub)->Unit(benchmark::kMillisecond);
// Each Args pair arrives as range(0) and range(1), the source's width and height.
BENCHMARK(BM_StagePaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed; the final 0 leaves
    // a value already set in the environment alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Takes the library's own flags out of argv, so whatever is left afterwards is unknown and
    // ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
