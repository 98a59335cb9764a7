// Rendering 20 mixed annotations and the beautify canvas onto a 3840×2160
// capture and onto a 1200-pixel preview of it. Pin it to one core to compare
// with the targets (taskset -c N).
#include <QFont>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"

namespace {

// Times the renderer's full pass and its annotation and beautify halves separately, so the
// combined figure can be set against its parts. Each benchmark takes its pixel width from the
// registered argument, builds a synthetic 16:9 capture and its fixed inputs before the timed loop,
// then renders the same inputs in every iteration. The capture's layout is given in 3840-wide
// coordinates and scaled down, so both sizes show the same scene.
QImage makeCapture(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill has to come before any drawing.
    image.fill(QColor(244, 245, 247));
    QPainter painter(&image);
    const double s = width / 3840.0;
    painter.fillRect(QRectF(0, 0, width, 72 * s), QColor(36, 38, 44));
    painter.fillRect(QRectF(0, 72 * s, 620 * s, height), QColor(228, 231, 236));
    painter.fillRect(QRectF(2600 * s, 200 * s, 1100 * s, 1200 * s), QColor(80, 140, 220));
    QFont font(QStringLiteral("Inter"));
    // The floor keeps the text drawable at small widths: 3840 gives 26 pixels, while 1200 gives 26
    // * 0.3125 = 8.125, cut to 8.
    font.setPixelSize(std::max(8, static_cast<int>(26 * s)));
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 36));
    // Baselines run from 140 to 140 + 39 * 48 = 2012 before scaling, so all forty lines fit in the
    // 2160 rows. One arg() call fills both %1 places with the same number.
    for (int line = 0; line < 40; ++line)
        painter.drawText(QPointF(700 * s, (140 + line * 48) * s),
                         QStringLiteral("Invoice 2024-%1  total 1,284.00 EUR  ref AB-77-%1").arg(line));
    return image;
}

// The defaults let most annotations give just a tool and two points. Each call makes a fresh id,
// so two lists from mixedAnnotations() never share ids.
AnnotationItem item(AnnotationTool tool, GlimraPoint a, GlimraPoint b, AnnotationColor color = AnnotationColor::crimson,
                    std::vector<GlimraPoint> points = {}, std::string text = {}, int step = 1) {
    return AnnotationItem(QUuid::createUuid(), tool, a, b, std::move(points), color, 4, std::move(text), step, 14, 2.5);
}

// Four redactions, two spotlights, two highlighter strokes, one filled box and
// eleven outlines, arrows, strokes, badges, labels and a loupe.
std::vector<AnnotationItem> mixedAnnotations() {
    using T = AnnotationTool;
    // A zigzag of 41 points with a period of eight: the factor goes 0, 1, 2, 3, 4, 3, 2, 1, so y
    // moves between 0.80 and 0.84 while x goes from 0.2 to 0.6. The product with 0.04 comes before
    // the division by 4, which keeps it in floating point.
    std::vector<GlimraPoint> wave;
    for (int i = 0; i <= 40; ++i)
        wave.push_back({0.2 + i * 0.01, 0.8 + 0.04 * ((i % 8) < 4 ? (i % 4) : 4 - (i % 4)) / 4});
    return {
        item(T::blurRedact, {0.20, 0.10}, {0.55, 0.16}),
        item(T::blurRedact, {0.20, 0.30}, {0.45, 0.34}),
        item(T::solidRedact, {0.20, 0.40}, {0.40, 0.43}),
        item(T::solidRedact, {0.60, 0.60}, {0.80, 0.64}),
        item(T::spotlight, {0.66, 0.08}, {0.98, 0.68}),
        item(T::spotlight, {0.18, 0.50}, {0.50, 0.62}),
        item(T::highlighter, {0.19, 0.22}, {0.52, 0.22}, AnnotationColor::amber),
        item(T::highlighter, {0.19, 0.26}, {0.40, 0.26}, AnnotationColor::emerald),
        item(T::filledBox, {0.02, 0.10}, {0.15, 0.30}, AnnotationColor::cobalt),
        item(T::arrow, {0.10, 0.90}, {0.40, 0.55}),
        item(T::arrow, {0.90, 0.90}, {0.70, 0.70}, AnnotationColor::amber),
        item(T::rectangle, {0.60, 0.05}, {0.99, 0.70}, AnnotationColor::amber),
        item(T::ellipse, {0.52, 0.72}, {0.68, 0.90}, AnnotationColor::cobalt),
        item(T::freehand, {0, 0}, {0, 0}, AnnotationColor::violet, wave),
        item(T::loupe, {0.45, 0.40}, {0.45, 0.40}),
        item(T::stepBadge, {0.16, 0.12}, {0.16, 0.12}, AnnotationColor::amber, {}, {}, 1),
        item(T::stepBadge, {0.16, 0.32}, {0.16, 0.32}, AnnotationColor::crimson, {}, {}, 2),
        item(T::stepBadge, {0.16, 0.42}, {0.16, 0.42}, AnnotationColor::emerald, {}, {}, 3),
        item(T::text, {0.62, 0.76}, {0.62, 0.76}, AnnotationColor::crimson, {}, "Totals do not match"),
        item(T::text, {0.05, 0.95}, {0.05, 0.95}, AnnotationColor::cobalt, {}, "Checked 12 March"),
    };
}

// Fields not set here keep BeautifyStyle's defaults, so changing those defaults also changes what
// the benchmarks measure.
BeautifyStyle framedStyle() {
    BeautifyStyle style;
    style.showWindowChrome = true;
    style.windowChromeTitle = "Invoices";
    style.watermarkText = "glimra";
    return style;
}

void BM_RenderAnnotatedAndBeautified(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    // Multiplying first keeps the integer division exact for the registered widths: 3840 gives
    // 2160 and 1200 gives 675.
    const QImage capture = makeCapture(width, width * 9 / 16);
    const std::vector<AnnotationItem> annotations = mixedAnnotations();
    const BeautifyStyle style = framedStyle();
    for (auto _ : state) {
        QImage out = AnnotationAndBeautifyRenderer::shared().render(capture, annotations, style, std::nullopt);
        // Keeps the compiler from dropping a result nobody reads. The image dies at the end of
        // each iteration, so freeing it is timed too.
        benchmark::DoNotOptimize(out);
    }
}

void BM_RenderAnnotationsOnly(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const QImage capture = makeCapture(width, width * 9 / 16);
    const std::vector<AnnotationItem> annotations = mixedAnnotations();
    for (auto _ : state) {
        QImage out = AnnotationAndBeautifyRenderer::shared().renderAnnotations(capture, annotations);
        benchmark::DoNotOptimize(out);
    }
}

void BM_BeautifyOnly(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const QImage capture = makeCapture(width, width * 9 / 16);
    const BeautifyStyle style = framedStyle();
    for (auto _ : state) {
        QImage out = AnnotationAndBeautifyRenderer::shared().applyBeautify(capture, style);
        benchmark::DoNotOptimize(out);
    }
}

// Each Arg adds a separate run and arrives as state.range(0). A new width should be a multiple of
// 16 to stay exactly 16:9.
BENCHMARK(BM_RenderAnnotatedAndBeautified)->Arg(3840)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderAnnotationsOnly)->Arg(3840)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeautifyOnly)->Arg(3840)->Arg(1200)->Unit(benchmark::kMillisecond);

} // namespace
