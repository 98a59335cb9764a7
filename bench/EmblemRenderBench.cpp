// Every suite emblem at 64 pixels: drawn afresh, and asked again once cached.
// Items are emblems, so the per-item time is the cost of one emblem.

#include <benchmark/benchmark.h>

#include "VeskKit/Emblems/VeskEmblemRenderer.hpp"

static void BM_EmblemColdRender(benchmark::State& state) {
    for (auto _ : state)
        for (VeskAppIdentity identity : VeskAppIdentity::allCases())
            benchmark::DoNotOptimize(VeskEmblemRenderer::render(identity, 64));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(VeskAppIdentity::kCount));
}
BENCHMARK(BM_EmblemColdRender)->Unit(benchmark::kMillisecond);

static void BM_EmblemCachedImage(benchmark::State& state) {
    for (VeskAppIdentity identity : VeskAppIdentity::allCases()) VeskEmblemRenderer::image(identity, 32, 2, false);
    for (auto _ : state)
        for (VeskAppIdentity identity : VeskAppIdentity::allCases())
            benchmark::DoNotOptimize(VeskEmblemRenderer::image(identity, 32, 2, false));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(VeskAppIdentity::kCount));
}
BENCHMARK(BM_EmblemCachedImage)->Unit(benchmark::kMicrosecond);
