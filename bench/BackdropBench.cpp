// Composing a 3840×2160 capture onto a studio backdrop with the one-click
// beautify settings (gradient, rounded corners, contact and drop shadow), on its
// own canvas and on the 2000×2000 marketplace canvas.
#include <cstdlib>

#include <QPainter>
#include <benchmark/benchmark.h>

#include "VeskImageCore/Backdrop/VeskStudioBackdropEngine.hpp"

namespace {

QImage makeCapture() {
    QImage image(3840, 2160, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(244, 245, 247));
    QPainter painter(&image);
    painter.fillRect(0, 0, 3840, 72, QColor(36, 38, 44));
    painter.fillRect(0, 72, 620, 2088, QColor(228, 231, 236));
    painter.fillRect(2600, 200, 1100, 1200, QColor(80, 140, 220));
    return image;
}

void BM_Backdrop(benchmark::State& state, const char* preset) {
    const QImage capture = makeCapture();
    const VeskStudioBackdropEngine engine;
    const VeskStudioBackdropOptions options(VeskBackdropKind::deepSeaGlass, VeskRGBAColor::white,
                                            VeskRGBAColor(230 / 255.0, 238 / 255.0, 248 / 255.0, 1), preset, 0.08, true,
                                            0.38, 34, 18, "Glimra");
    for (auto _ : state) {
        QImage out = engine.composite(capture, options, false);
        benchmark::DoNotOptimize(out);
    }
}

BENCHMARK_CAPTURE(BM_Backdrop, original4K, "original")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Backdrop, amazon, "amazon")->Unit(benchmark::kMillisecond);

} // namespace
