// The editor's preview rebuild after an edit (20 annotations and the frame)
// at 1920×1080 and 3840×2160, one drag step at the canvas's size, and the
// GUI thread's share of one automatic copy at 1920×1080.
#include <chrono>
#include <stdexcept>

#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"
#include "Platform/Clipboard/MemoryClipboard.hpp"
#include "Platform/HotKeys/HotKeyBackend.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/StudioBenchServices.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace {

using namespace std::chrono_literals;

// Declaration order matters here: members are destroyed in reverse, so `vm` goes before `ui` and
// the base's services, both of which it was built from.
struct Studio : StudioBenchServices {
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> vm;

    Studio(int width, int height) {
        vm = std::make_unique<GlimraStudioViewModel>(services(2.0), ui.ports());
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
        // Twenty rounds over ten tools place two annotations of each kind.
        for (int i = 0; i < 20; ++i) {
            vm->setSelectedTool(tools[i % 10]);
            // Fractions of the image, kept inside it: at i = 19, x is 0.905 and the end point
            // 0.985. The lowest start, y = 0.28, still lies above the highest end, 0.3, so no
            // shape is flat or inverted.
            const double x = 0.05 + 0.045 * i;
            vm->addAnnotation({x, 0.1 + 0.03 * (i % 7)}, {x + 0.08, 0.3 + 0.03 * (i % 5)},
                              {{x, 0.5}, {x + 0.02, 0.55}, {x + 0.04, 0.5}});
        }
        settle();
    }
    // The order matters: the delayed work comes due first, then the pool finishes what that
    // started, then the results queued for this thread are delivered.
    void settle() {
        ui.scheduler.advance(1s);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
};

void BM_FullRebuildAfterAnEdit(benchmark::State& state) {
    Studio studio(int(state.range(0)), int(state.range(1)));
    double dx = 0.002;
    for (auto _ : state) {
        studio.vm->moveSelectedAnnotation(dx, 0, true);
        // Turning the sign each time keeps the annotation within 0.002 of its place, however many
        // iterations run.
        dx = -dx;
    }
    studio.settle();
}
BENCHMARK(BM_FullRebuildAfterAnEdit)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_DragStepAtCanvasSize(benchmark::State& state) {
    Studio studio(3840, 2160);
    // The canvas has the image's 16:9 shape, 3.2 times smaller each way.
    studio.vm->setEditorCanvasSize(QSize(1200, 675));
    double dx = 0.002;
    for (auto _ : state) {
        studio.vm->moveSelectedAnnotation(dx, 0, false);
        // Timed together with the move, so work the step defers by up to 16 ms is counted too.
        studio.ui.scheduler.advance(16ms);
        dx = -dx;
    }
}
BENCHMARK(BM_DragStepAtCanvasSize)->Unit(benchmark::kMillisecond);

// Only the GUI thread's part is timed: the snapshot when the quiet time ends
// and the clipboard write when the pool's render comes back.
void BM_AutomaticCopyGUITime(benchmark::State& state) {
    Studio studio(1920, 1080);
    double dx = 0.002;
    for (auto _ : state) {
        state.PauseTiming();
        studio.vm->moveSelectedAnnotation(dx, 0, true);
        dx = -dx;
        state.ResumeTiming();
        // This must reach the end of the quiet time, or the snapshot would not fall in the timed
        // part.
        studio.ui.scheduler.advance(240ms);
        state.PauseTiming();
        // The render has to be over before timing resumes, so that processEvents finds its result
        // waiting.
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AutomaticCopyGUITime)->Unit(benchmark::kMillisecond);

} // namespace
