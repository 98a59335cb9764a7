// Drawing a symbol: the first draw parses and rasterises the SVG, later
// draws of the same size and tint come from the cache.

#include <benchmark/benchmark.h>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

static void BM_IconFirstDraw(benchmark::State& state) {
    for (auto _ : state) {
        VeskIconRegistry registry(QStringLiteral(":/vesk/icons"));
        benchmark::DoNotOptimize(registry.pixmap(VeskSymbol("gearshape"), 24, 2.0, Qt::white));
    }
}
BENCHMARK(BM_IconFirstDraw)->Unit(benchmark::kMicrosecond);

static void BM_IconCachedDraw(benchmark::State& state) {
    VeskIconRegistry registry(QStringLiteral(":/vesk/icons"));
    registry.pixmap(VeskSymbol("gearshape"), 24, 2.0, Qt::white);
    for (auto _ : state) benchmark::DoNotOptimize(registry.pixmap(VeskSymbol("gearshape"), 24, 2.0, Qt::white));
}
BENCHMARK(BM_IconCachedDraw)->Unit(benchmark::kNanosecond);
