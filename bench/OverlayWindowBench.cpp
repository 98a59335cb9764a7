// Opening and closing the selection overlays: a pair of full-screen
// override-redirect windows (one per monitor), painted, with keyboard and
// pointer grabbed, then released and destroyed. Median per cycle; the target
// is 30 ms. Needs an X display (scripts/test-env.sh gives one).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "Platform/WindowSystem/WindowSystem.hpp"

namespace {

constexpr int kExposeLimitMs = 5000;

class OverlayWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0, 0, 0, 90));
    }
};

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kExposeLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// One round trip on Qt's connection: the server has handled every request.
void sync() {
    auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// `untilExposed`: until Qt reports both windows exposed (what the user waits
// for); otherwise until the server has handled the maps and the grab.
void openAndClose(benchmark::State& state, bool untilExposed) {
    const int width = int(state.range(0)), height = int(state.range(1));
    auto system = platform::makeWindowSystem();
    const platform::Monitor monitors[] = {{"left", QRect(0, 0, width, height), true},
                                          {"right", QRect(width, 0, width, height), false}};
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            std::vector<std::unique_ptr<OverlayWindow>> windows;
            for (const auto& monitor : monitors) {
                windows.push_back(std::make_unique<OverlayWindow>());
                system->showOverlay(*windows.back(), monitor);
            }
            auto grab = system->grabInput(*windows.front());
            if (untilExposed)
                waitUntil([&] {
                    return std::all_of(windows.begin(), windows.end(), [](const auto& w) { return w->isExposed(); });
                });
        }
        sync();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Leftover events of this cycle are not the next one's cost.
        QCoreApplication::processEvents();
    }
    state.counters["median_ms"] = medianOf(times);
}

void BM_OverlayPairOpenClose(benchmark::State& state) { openAndClose(state, true); }
void BM_OverlayPairMapGrabRelease(benchmark::State& state) { openAndClose(state, false); }
BENCHMARK(BM_OverlayPairOpenClose)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayPairMapGrabRelease)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "OverlayWindowBench needs an X display\n");
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
