// Entry point of the benchmarks that need nothing special: a Qt GUI
// application (offscreen unless the environment names a platform, for fonts
// and image plugins), then every registered benchmark.

#include <cstdlib>

#include <QGuiApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
