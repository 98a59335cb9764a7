// Opening a picture file into the studio by a drop: a 32 KB PNG that declares
// 16384×16384 pixels, and a complete 8000×5000 picture (the open cap). Reports
// the GUI thread's longest block and the peak memory's rise per open.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include "GlimraViewModel/GlimraStudioViewModel.hpp"
#include "Platform/Async/DetachedTask.hpp"
#include "support/GUIThreadProbe.hpp"
#include "support/StudioBenchServices.hpp"
#include "support/ZeroPNG.hpp"
#include "support/fakes/FakeUIPorts.hpp"

namespace {

// Members are destroyed in reverse order, so vm goes first, while ui, whose ports it was given,
// still exists.
struct Studio : StudioBenchServices {
    testsupport::FakeUIPorts ui;
    std::unique_ptr<GlimraStudioViewModel> vm;
    Studio() { vm = std::make_unique<GlimraStudioViewModel>(services(2.0), ui.ports()); }
};

void BM_OpenByDrop(benchmark::State& state) {
    const QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("picture.png").toStdString();
    const auto width = std::uint32_t(state.range(0));
    const auto height = std::uint32_t(state.range(1));
    // A third argument of 0 stands for no limit and becomes SIZE_MAX; 32 * 1024 passes 32768
    // bytes.
    testsupport::writeZeroPNG(file, width, height, state.range(2) ? std::size_t(state.range(2)) : SIZE_MAX);
    Studio studio;
    double longestBlock = 0;
    double peakGrowth = 0;
    for (auto _ : state) {
        bool finished = false;
        // The coroutine reaches file, studio and finished through this closure, not through copies
        // in its frame, so the lambda is named to outlive the call that starts it.
        auto open = [&]() -> QCoro::Task<> {
            co_await studio.vm->openDroppedMediaURL(file);
            finished = true;
        };
        const auto cost = benchsupport::measureGUIThreadCost([&] { platform::startDetached(open(), "bench open"); },
                                                             [&] { return finished; });
        // Both counters keep the worst of the iterations, not their mean.
        longestBlock = std::max(longestBlock, cost.longestBlockMilliseconds);
        peakGrowth = std::max(peakGrowth, cost.peakGrowthMegabytes);
        // The reset is not timed. The pool is drained before the events are processed, so that
        // whatever its jobs posted to this thread is handled now and not in the next open.
        state.PauseTiming();
        studio.vm->setSourceImage(QImage());
        studio.vm->setToastMessage(std::nullopt);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["guiBlockMs"] = longestBlock;
    state.counters["peakRiseMB"] = peakGrowth;
}
BENCHMARK(BM_OpenByDrop)
    ->Args({16384, 16384, 32 * 1024})
    ->Args({8000, 5000, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
