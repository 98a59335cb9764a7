// The version and logs sheet over a full current log (just under its 2 MiB
// rotation size): from the click to a painted sheet, and a filter change.

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "VeskKitUI/Feedback/VeskVersionAndLogsView.hpp"

namespace {

// The 4096 bytes of slack take the entry that crosses this size, so filling stops before the log
// would rotate.
constexpr std::uintmax_t kFullLogBytes = VeskAppLogger::kDefaultMaxFileBytes - 4096;

// Filled on the first call and shared by all the benchmarks here. `dir` is declared before
// `logger`, so the folder is removed only after the logger is gone.
VeskAppLogger& fullLogger() {
    static QTemporaryDir dir;
    static VeskAppLogger logger("Glimra", std::filesystem::path(dir.path().toStdString()));
    static const bool filled = [] {
        const VeskLogLevel levels[] = {VeskLogLevel::debug, VeskLogLevel::info, VeskLogLevel::info, VeskLogLevel::warn,
                                       VeskLogLevel::error};
        // The existence test comes first because file_size throws for a missing file. The levels
        // repeat every five entries, so one entry in five is an error.
        for (int i = 0; !std::filesystem::exists(logger.currentLogFile()) ||
                        std::filesystem::file_size(logger.currentLogFile()) < kFullLogBytes;
             ++i)
            logger.log(levels[i % 5], "capture",
                       "Saved region capture " + std::to_string(i) + " to the history folder after encoding");
        return true;
    }();
    (void)filled;
    return logger;
}

const platform::Bundle& emptyBundle() {
    static QTemporaryDir dir;
    static const platform::Bundle bundle(std::filesystem::path(dir.path().toStdString()));
    return bundle;
}

// Renders straight into an image within the call, so the painting is timed without waiting for a
// paint event.
void paint(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_RecentEntriesOfAFullLog(benchmark::State& state) {
    auto& logger = fullLogger();
    for (auto _ : state) benchmark::DoNotOptimize(logger.recentEntries(VeskVersionAndLogsView::kEntryLimit));
}
BENCHMARK(BM_RecentEntriesOfAFullLog)->Unit(benchmark::kMillisecond);

// Sleeps between events instead of spinning. It returns at once when nothing is pending, and
// otherwise needs an event on this thread to wake it once the entries are in.
void settle(const VeskVersionAndLogsView& view) {
    while (view.entriesPending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The click builds and paints the sheet; the entries follow from a worker.
void BM_OpenLogsSheetToPainted(benchmark::State& state) {
    auto& logger = fullLogger();
    // A new view for each iteration; its destruction at the end of the body is timed as well.
    for (auto _ : state) {
        VeskVersionAndLogsView view(
            "Glimra", {"1.2", "45"}, logger, VeskProductPalette::deepCrimson, VeskLanguage::en, {}, [] {},
            emptyBundle());
        view.resize(720, 580);
        view.show();
        QApplication::processEvents();
        paint(view);
        state.PauseTiming();
        // Let the load finish untimed, so that it does not run on into the next iteration.
        settle(view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLogsSheetToPainted)->Unit(benchmark::kMillisecond);

void BM_OpenLogsSheetToEntriesPainted(benchmark::State& state) {
    auto& logger = fullLogger();
    for (auto _ : state) {
        VeskVersionAndLogsView view(
            "Glimra", {"1.2", "45"}, logger, VeskProductPalette::deepCrimson, VeskLanguage::en, {}, [] {},
            emptyBundle());
        view.resize(720, 580);
        view.show();
        settle(view);
        paint(view);
    }
}
BENCHMARK(BM_OpenLogsSheetToEntriesPainted)->Unit(benchmark::kMillisecond);

// Keeps one view for the whole run and settles its first load before the loop, so only the change
// of level is timed.
void filterChange(benchmark::State& state, bool waitForEntries) {
    VeskVersionAndLogsView view(
        "Glimra", {"1.2", "45"}, fullLogger(), VeskProductPalette::deepCrimson, VeskLanguage::en, {}, [] {},
        emptyBundle());
    view.resize(720, 580);
    view.show();
    settle(view);
    bool errorsOnly = false;
    for (auto _ : state) {
        // Flips on every pass (error first, then debug), so each call really changes the level and
        // the result averages both directions.
        errorsOnly = !errorsOnly;
        view.setMinimumLevel(errorsOnly ? VeskLogLevel::error : VeskLogLevel::debug);
        if (waitForEntries) settle(view);
        QApplication::processEvents();
        paint(view);
        state.PauseTiming();
        // Without the wait above, entries may still be loading here; the next change must start
        // from an idle view.
        settle(view);
        state.ResumeTiming();
    }
}

void BM_LogsFilterChange(benchmark::State& state) { filterChange(state, false); }
BENCHMARK(BM_LogsFilterChange)->Unit(benchmark::kMillisecond);
void BM_LogsFilterChangeToEntriesPainted(benchmark::State& state) { filterChange(state, true); }
BENCHMARK(BM_LogsFilterChangeToEntriesPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication, which picks its platform when constructed. The 0 keeps a value
    // already in the environment, so the caller can choose another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // QApplication has already taken out Qt's own options, and this call removes the benchmark
    // ones; whatever is left is unknown and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
