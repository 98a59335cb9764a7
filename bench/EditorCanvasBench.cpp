// The image editor on screen: a 1280×800 window with the editor page over a
// 1920×1080 or 3840×2160 capture carrying 20 annotations, offscreen, with the
// real renderer. Times one pointer move to a painted canvas in a draw drag,
// one select-mode move (drag preview render and paint), and one beautify
// slider tick (style written, preview rebuilt, canvas painted). Previews of
// drags and slider ticks render on the thread pool: a sample ends when the
// new picture is back on the GUI thread and painted. Each run prints the
// median and 95th percentile in milliseconds as counters.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "Glimra/Editor/BeautifyStyleCard.hpp"
#include "Glimra/Editor/EditorCanvas.hpp"
#include "Glimra/Editor/EditorSidePanel.hpp"
#include "Glimra/Editor/ScreenshotEditorView.hpp"
#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "Platform/UserDefaults.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "support/StudioBenchServices.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Editor : StudioBenchServices {
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> vm;
    std::unique_ptr<ScreenshotEditorView> page;

    Editor(int width, int height) {
        vm = std::make_unique<GlimraStudioViewModel>(services(1.0), ui.ports());
        QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(244, 245, 247));
        QPainter painter(&image);
        painter.fillRect(QRectF(width * 0.6, height * 0.1, width * 0.3, height * 0.5), QColor(80, 140, 220));
        painter.end();
        vm->setSourceImage(image);
        const AnnotationTool tools[] = {
            AnnotationTool::arrow, AnnotationTool::rectangle,  AnnotationTool::blurRedact,  AnnotationTool::stepBadge,
            AnnotationTool::text,  AnnotationTool::ellipse,    AnnotationTool::highlighter, AnnotationTool::spotlight,
            AnnotationTool::loupe, AnnotationTool::solidRedact};
        for (int i = 0; i < 20; ++i) {
            vm->setSelectedTool(tools[i % 10]);
            const double x = 0.05 + 0.045 * i;
            vm->addAnnotation({x, 0.1 + 0.03 * (i % 7)}, {x + 0.08, 0.3 + 0.03 * (i % 5)},
                              {{x, 0.5}, {x + 0.02, 0.55}, {x + 0.04, 0.5}});
        }
        page = std::make_unique<ScreenshotEditorView>(*vm);
        page->resize(1280, 800);
        page->show();
        settle();
    }
    void settle() {
        ui.scheduler.advance(1s);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // Runs the event loop until the view model publishes a new preview; false
    // when none came within a second.
    bool waitForPreview() {
        bool published = false;
        QEventLoop loop;
        const auto done = [&] {
            published = true;
            loop.quit();
        };
        const auto connection =
            QObject::connect(vm.get(), &GlimraStudioViewModel::renderedPreviewImageChanged, &loop, done);
        QTimer::singleShot(1s, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return published;
    }
    EditorCanvas& canvas() { return *page->canvas(); }
    QPoint atImage(double x, double y) {
        const QRectF r = canvas().geometry().imageRect;
        return QPoint(int(r.left() + x * r.width()), int(r.top() + y * r.height()));
    }
    void mouse(QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(canvas().mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
    }
};

void report(benchmark::State& state, std::vector<double> samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Pointer move → drag members → canvas painted with the live sketch.
void BM_DrawDragMoveToPaintedCanvas(benchmark::State& state) {
    Editor editor(int(state.range(0)), int(state.range(1)));
    editor.vm->setSelectedTool(AnnotationTool::rectangle);
    editor.mouse(QEvent::MouseButtonPress, editor.atImage(0.2, 0.2));
    std::vector<double> samples;
    int step = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        editor.mouse(QEvent::MouseMove, editor.atImage(0.3 + 0.001 * (step++ % 200), 0.6));
        editor.canvas().repaint();
        samples.push_back(since(start));
    }
    editor.mouse(QEvent::MouseButtonRelease, editor.atImage(0.5, 0.6));
    report(state, samples);
}
BENCHMARK(BM_DrawDragMoveToPaintedCanvas)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// Select-mode move: the annotation moves, the drag preview renders at the
// canvas's size when its frame comes, and the canvas paints it.
void BM_SelectModeMove(benchmark::State& state) {
    Editor editor(int(state.range(0)), int(state.range(1)));
    editor.vm->setIsSelectMode(true);
    const auto& first = editor.vm->annotations()[1];
    const GlimraRect bounds = first.selectionBounds();
    editor.mouse(QEvent::MouseButtonPress, editor.atImage(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2));
    std::vector<double> samples, moves, renders;
    int step = 0, missed = 0;
    for (auto _ : state) {
        const int direction = (step++ / 20) % 2 == 0 ? 1 : -1;
        const QPoint at =
            editor.atImage(bounds.x + bounds.width / 2 + 0.003 * direction * (step % 20), bounds.y + bounds.height / 2);
        const auto start = Clock::now();
        editor.mouse(QEvent::MouseMove, at);
        const auto moved = Clock::now();
        editor.ui.scheduler.advance(16ms);
        if (!editor.waitForPreview()) ++missed;
        const auto rendered = Clock::now();
        editor.canvas().repaint();
        samples.push_back(since(start));
        moves.push_back(std::chrono::duration<double, std::milli>(moved - start).count());
        renders.push_back(std::chrono::duration<double, std::milli>(rendered - moved).count());
    }
    editor.mouse(QEvent::MouseButtonRelease, editor.atImage(0.5, 0.5));
    report(state, samples);
    std::sort(moves.begin(), moves.end());
    std::sort(renders.begin(), renders.end());
    if (!moves.empty()) {
        state.counters["move_median_ms"] = moves[moves.size() / 2];
        state.counters["render_median_ms"] = renders[renders.size() / 2];
    }
    state.counters["missed"] = missed;
}
BENCHMARK(BM_SelectModeMove)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// One tick of the beautify padding slider: the style is written, the preview
// rebuilt, and the canvas painted.
void BM_BeautifySliderTick(benchmark::State& state) {
    Editor editor(int(state.range(0)), int(state.range(1)));
    VeskSlider* padding = editor.page->inspector()->beautifyCard()->paddingSlider();
    std::vector<double> samples;
    int step = 0, missed = 0;
    for (auto _ : state) {
        const int key = (step++ / 10) % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(padding, &press);
        editor.ui.scheduler.advance(16ms);
        if (!editor.waitForPreview()) ++missed;
        editor.canvas().repaint();
        samples.push_back(since(start));
    }
    report(state, samples);
    state.counters["missed"] = missed;
}
BENCHMARK(BM_BeautifySliderTick)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
