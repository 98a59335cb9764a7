// The suite status reads a widget makes on each rendering: the virtual-memory
// summary from /proc and /sys, and the sibling availability checks of the
// quick-actions strip (target: under 1 ms each).

#include <ctime>

#include <benchmark/benchmark.h>

#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"
#include "VeskKit/Interop/VeskSuiteTelemetryBus.hpp"

static void BM_ReadVirtualMemorySummary(benchmark::State& state) {
    const VeskSuiteTelemetryBus bus(std::nullopt);
    for (auto _ : state)
        benchmark::DoNotOptimize(bus.readVirtualMemorySummary(static_cast<double>(std::time(nullptr))));
}
BENCHMARK(BM_ReadVirtualMemorySummary)->Unit(benchmark::kMicrosecond);

static void BM_StripAvailabilityChecks(benchmark::State& state) {
    for (auto _ : state) {
        for (auto app : {VeskSuiteApp::umbervale, VeskSuiteApp::wrenlock, VeskSuiteApp::varrindel})
            benchmark::DoNotOptimize(vesk::suite::isCLIAvailable(app) || vesk::suite::isInstalled(app));
    }
}
BENCHMARK(BM_StripAvailabilityChecks)->Unit(benchmark::kMicrosecond);
