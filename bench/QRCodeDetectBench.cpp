// Reading codes in a full-HD screenshot, the size the editor and the CLI hand over.
#include <benchmark/benchmark.h>

#include <QPainter>

#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"

namespace {

QImage screenshot(bool withText) {
    QImage image(1920, 1080, QImage::Format_RGBA8888_Premultiplied);
    image.fill(qRgb(245, 246, 248));
    if (withText) {
        // The painter's scope ends before the image is returned, so painting is finished by then.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // Baselines run from 20 to 1076 in steps of 24, which makes 45 lines.
        for (int y = 20; y < 1080; y += 24)
            painter.drawText(20, y, QStringLiteral("Settings  General  Appearance  Privacy  Shortcuts  Advanced"));
    }
    return image;
}

// The picture is drawn once before the loop, so only detection is timed; argument 0 leaves it
// blank, 1 adds text.
void BM_DetectNothing(benchmark::State& state) {
    const QImage image = screenshot(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(QRCodeDetectorService::shared().detect(image));
}
BENCHMARK(BM_DetectNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
