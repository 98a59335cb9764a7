// The region selection overlay as a person feels it. "Open": from the call
// to every overlay window exposed with its frozen still, on the display the
// bench runs on (target 120 ms at 1920 × 1080, none of our windows shown),
// including the freeze of every display. "Repaint": a pointer move to the
// repainted overlay at 3840 × 2160, area drag and colour-picker modes
// (target 4 ms). Needs an X display (scripts/test-env.sh gives one).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include "Glimra/Overlays/RegionSelectionController.hpp"
#include "Glimra/Overlays/RegionSelectionView.hpp"
#include "Platform/Async/DetachedTask.hpp"

namespace {

constexpr int kWaitLimitMs = 5000;

void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kWaitLimitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

QCoro::Task<> selectOnce(RegionSelectionController& controller, bool& ended) {
    co_await controller.selectTarget(OverlayInitialMode::area, {}, VeskLanguage::en, std::nullopt);
    ended = true;
}

// Everything from the call to the painted overlays; BM_FreezeDisplays is the freeze's share.
void BM_OpenOverlay(benchmark::State& state) {
    auto windowSystem = platform::makeWindowSystem();
    RegionSelectionController controller(
        *windowSystem, [] { return ScreenCaptureService::shared().captureDisplays(false, true); }, getpid());
    for (auto _ : state) {
        bool ended = false;
        QElapsedTimer timer;
        timer.start();
        platform::startDetached(selectOnce(controller, ended), "bench selection");
        waitUntil([&] {
            const auto windows = controller.overlayWindows();
            return !windows.empty() && std::all_of(windows.begin(), windows.end(), [](RegionSelectionView* v) {
                return v->windowHandle() && v->windowHandle()->isExposed();
            });
        });
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        controller.cancel();
        waitUntil([&] { return ended; });
    }
}

// The part of opening spent freezing the displays.
void BM_FreezeDisplays(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ScreenCaptureService::shared().captureDisplays(false, true));
}
BENCHMARK(BM_FreezeDisplays)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenOverlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

QImage desktop(QSize pixels) {
    QImage image(pixels, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(QPointF(0, 0), QPointF(pixels.width(), pixels.height()));
    g.setColorAt(0, QColor(30, 60, 120));
    g.setColorAt(1, QColor(140, 60, 110));
    p.fillRect(image.rect(), g);
    return image;
}

void BM_PointerRepaint(benchmark::State& state) {
    const bool colorMode = state.range(0) == 1;
    const QSize size(3840, 2160);
    RegionSelectionModel::Config config;
    config.viewSize = size;
    config.mode = colorMode ? OverlayInitialMode::colorPicker : OverlayInitialMode::area;
    config.sampler.emplace(desktop(size), size.height(), 1.0);
    RegionSelectionView view(config, false);
    view.setFixedSize(size);
    view.show();
    waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); });
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    const Qt::MouseButtons held = colorMode ? Qt::NoButton : Qt::LeftButton;
    if (!colorMode) send(QEvent::MouseButtonPress, {400, 400}, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        ++step;
        QElapsedTimer timer;
        timer.start();
        send(QEvent::MouseMove, {1200 + (step % 400) * 3, 900 + (step % 300) * 2}, held);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_PointerRepaint)->Arg(0)->Arg(1)->ArgName("colorMode")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "RegionOverlayBench needs an X display (run it through scripts/test-env.sh)\n");
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
