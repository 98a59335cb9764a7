// The capture bar as a person feels it. "Present": from the call to canvas
// and dock exposed on the display the bench runs on, the still included
// (target 120 ms at 1920 × 1080). "Colour repaint": a pointer move with the
// colour tool to the repainted canvas at 3840 × 2160, composited and over
// the still (target 4 ms). Needs an X display (scripts/test-env.sh gives one).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include "Glimra/Overlays/CaptureCanvasView.hpp"
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"
#include "Glimra/Overlays/MacStyleCaptureBarController.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace {

constexpr int kWaitLimitMs = 5000;

// Keeps the event loop running while it waits, since window exposure and resumed coroutines arrive
// through it. The condition is checked first, so one that already holds costs no event pass. After
// the limit it returns just as it does on success, without a result.
void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kWaitLimitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Both references are used after the coroutine suspends, so the controller and the flag have to
// outlive it. The flag is set only once the presentation is over.
QCoro::Task<> presentOnce(MacStyleCaptureBarController& controller, bool& ended) {
    CaptureBarOptionsSnapshot options;
    std::vector<CaptureWindowInfo> windows;
    auto call = controller.present(QuickCaptureTool::colorPicker, std::nullopt, CaptureOutputAction::copyToClipboard,
                                   std::move(options), std::move(windows), VeskLanguage::en);
    co_await std::move(call);
    ended = true;
}

// A widget has no window handle until its native window is created, so both pointers are checked
// before asking for exposure.
bool exposed(QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); }

void BM_PresentCaptureBar(benchmark::State& state) {
    auto windowSystem = platform::makeWindowSystem();
    MacStyleCaptureBarController controller(
        *windowSystem, [] { return ScreenCaptureService::shared().listShareableTargets().displays; },
        [](std::uint32_t id) { return ScreenCaptureService::shared().captureDisplay(id, false, true); }, getpid());
    for (auto _ : state) {
        bool ended = false;
        QElapsedTimer timer;
        timer.start();
        // Started without being awaited, because the presentation lasts until finish() is called
        // below and the bench has to go on to watch for the windows.
        platform::startDetached(presentOnce(controller, ended), "bench capture bar");
        waitUntil([&] { return exposed(controller.canvas()) && exposed(controller.dock()); });
        // Manual times are in seconds: 120,000,000 ns is recorded as 0.12 and reported as 120 ms.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        controller.finish();
        // Closing is left out of the recorded time, but it is waited for so that the next pass
        // starts with the earlier presentation ended and the flag no longer in use.
        waitUntil([&] { return ended; });
    }
}
// The part of presenting spent on the still.
void BM_StillCapture(benchmark::State& state) {
    const auto displays = ScreenCaptureService::shared().listShareableTargets().displays;
    const std::optional<std::uint32_t> id =
        displays.empty() ? std::nullopt : std::optional<std::uint32_t>(displays.front().id);
    // Passes the same two options as the capture callback of the presenting benchmark, so this
    // figure can be set against that one.
    for (auto _ : state) benchmark::DoNotOptimize(ScreenCaptureService::shared().captureDisplay(id, false, true));
}
BENCHMARK(BM_StillCapture)->Unit(benchmark::kMillisecond);

// The part spent listing the displays.
void BM_ListDisplays(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ScreenCaptureService::shared().listShareableTargets());
}
BENCHMARK(BM_ListDisplays)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PresentCaptureBar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

QImage desktop(QSize pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(QPointF(0, 0), QPointF(pixels.width(), pixels.height()));
    g.setColorAt(0, QColor(30, 60, 120));
    g.setColorAt(1, QColor(140, 60, 110));
    p.fillRect(image.rect(), g);
    return image;
}

// Argument 0 draws as if a compositor were present, 1 draws over the still. The colour sampler
// gets the still in both cases, so only the backdrop differs.
void BM_ColorToolRepaint(benchmark::State& state) {
    const bool overStill = state.range(0) == 1;
    const QSize size(3840, 2160);
    const QImage still = desktop(size);
    CaptureCanvasModel::Config config;
    config.viewSize = size;
    config.tool = QuickCaptureTool::colorPicker;
    config.language = VeskLanguage::en;
    config.sampler.emplace(still, size.height(), 1.0);
    CaptureCanvasBackdrop backdrop;
    backdrop.hasCompositor = !overStill;
    if (overStill) {
        backdrop.clear = still;
        // The dimmed copy is made once here, so the loop pays for drawing it and not for the
        // dimming.
        backdrop.dimmed = CaptureCanvasBackdrop::dimmedStill(still);
    }
    CaptureCanvasView view(std::move(config), std::move(backdrop));
    view.setFixedSize(size);
    view.show();
    // Qt does not paint a window that is not exposed, so timing begins after this.
    waitUntil([&] { return exposed(&view); });
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Moves the pointer on each pass: step 1 is at (1203, 902), and x stays within 1200 to
        // 2397 and y within 900 to 1498, inside the view.
        const QPoint at(1200 + (step % 400) * 3, 900 + (step % 300) * 2);
        QElapsedTimer timer;
        timer.start();
        QMouseEvent event(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
        // Runs the repaint the move has queued, while real mouse and keyboard input is held back
        // so that it cannot add to the time.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ColorToolRepaint)->Arg(0)->Arg(1)->ArgName("overStill")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "CaptureBarBench needs an X display (run it through scripts/test-env.sh)\n");
        return 0;
    }
    // The 1 replaces any platform already set, since exposure has to come from a real X display.
    // It has to precede QApplication.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
