// Stitching ten 1920×1080 frames of a scrolling capture into one tall image:
// once with steps the registration hint confirms, once with steps past half a
// frame, where the hint wraps around and the own search decides. Then the
// stitch page's preview of a 1440×50000 and a 3000×20000 result on a screen
// at device-pixel ratio 2: the GUI thread's longest block and the peak
// memory's rise until the picture is shown.
#include <cstdlib>
#include <random>
#include <vector>

#include <QApplication>
#include <QPainter>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "Glimra/Stitch/StitchedPreviewPane.hpp"
#include "GlimraCore/Stitch/ScrollingStitchService.hpp"
#include "support/GUIThreadProbe.hpp"

namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr int kFrameCount = 10;

// A long page: rows of coloured cells, each with a line of text.
QImage renderPage(int height) {
    QImage page(kFrameWidth, height, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::white);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> channel(0, 255);
    std::uniform_int_distribution<int> rowHeight(20, 90);
    std::uniform_int_distribution<int> cellWidth(60, 400);
    QPainter painter(&page);
    QFont font;
    font.setPixelSize(16);
    painter.setFont(font);
    for (int y = 0, line = 0; y < height; ++line) {
        const int rows = rowHeight(random);
        for (int x = 0; x < kFrameWidth;) {
            const int width = cellWidth(random);
            painter.fillRect(x, y, width, rows, QColor(channel(random), channel(random), channel(random)));
            x += width;
        }
        painter.setPen(line % 2 ? Qt::black : Qt::white);
        painter.drawText(12, y + rows - 6, QStringLiteral("Row %1 of a long scrolling page with text").arg(line));
        y += rows;
    }
    return page;
}

std::vector<double> stepsOf(int firstStep, int stepGrowth) {
    std::vector<double> steps;
    for (int k = 1; k < kFrameCount; ++k) steps.push_back(firstStep + (k % 3) * stepGrowth);
    return steps;
}

std::vector<QImage> cutFrames(const std::vector<double>& steps) {
    std::vector<int> tops{0};
    for (double step : steps) tops.push_back(tops.back() + static_cast<int>(step));
    const QImage page = renderPage(tops.back() + kFrameHeight);
    std::vector<QImage> frames;
    for (int top : tops) frames.push_back(page.copy(0, top, kFrameWidth, kFrameHeight));
    return frames;
}

void BM_Stitch(benchmark::State& state, int firstStep, int stepGrowth) {
    const std::vector<double> steps = stepsOf(firstStep, stepGrowth);
    const std::vector<QImage> frames = cutFrames(steps);
    int outputHeight = 0;
    for (auto _ : state) {
        StitchResult result = ScrollingStitchService::shared().stitch(frames);
        if (result.detectedVerticalSteps != steps) {
            state.SkipWithError("the frames were not stitched at the steps they were cut at");
            break;
        }
        outputHeight = result.outputSize.height();
        benchmark::DoNotOptimize(result);
    }
    state.counters["outputRows"] = outputHeight;
}

BENCHMARK_CAPTURE(BM_Stitch, tenFramesHintedSteps, 320, 40)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stitch, tenFramesStepsPastHalf, 600, 100)->Unit(benchmark::kMillisecond);

void BM_PreviewPane(benchmark::State& state) {
    QImage result(int(state.range(0)), int(state.range(1)), QImage::Format_RGBA8888_Premultiplied);
    result.fill(QColor(40, 120, 200));
    StitchedPreviewPane pane({}, {});
    pane.resize(900, 800);
    pane.show();
    QApplication::processEvents();
    double longestBlock = 0;
    double peakGrowth = 0;
    for (auto _ : state) {
        // A new result each time (a detached copy), as after each stitch.
        QImage shown = result.copy();
        StitchedPreviewPane::State s;
        s.preview = shown;
        s.resultPixels = shown.size();
        const auto cost = benchsupport::measureGUIThreadCost(
            [&] {
                pane.setState(s);
                pane.picture()->repaint();
            },
            [&] {
                QThreadPool::globalInstance()->waitForDone(0);
                return QThreadPool::globalInstance()->activeThreadCount() == 0;
            });
        QApplication::processEvents();
        longestBlock = std::max(longestBlock, cost.longestBlockMilliseconds);
        peakGrowth = std::max(peakGrowth, cost.peakGrowthMegabytes);
        state.PauseTiming();
        pane.setState({});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["guiBlockMs"] = longestBlock;
    state.counters["peakRiseMB"] = peakGrowth;
}
BENCHMARK(BM_PreviewPane)->Args({1440, 50000})->Args({3000, 20000})->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_SCALE_FACTOR", "2", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
