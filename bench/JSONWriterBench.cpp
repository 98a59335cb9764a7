// Serialising a history-sized index, the JSON the product writes most often.
#include <benchmark/benchmark.h>

#include "Platform/JSON.hpp"

namespace {

// Builds an array whose entries differ only in id and file name, then times turning it into
// pretty-printed text. Adding the counter to a twelve-digit number keeps the ids equally long:
// entry 7 ends in 100000000007.
platform::JSON makeIndex(int entries) {
    platform::JSON list = platform::JSON::array();
    for (int i = 0; i < entries; ++i) {
        list.push_back({{"id", "6F1C2A3B-0000-4000-8000-" + std::to_string(100000000000 + i)},
                        {"fileName", "Screenshot " + std::to_string(i) + ".png"},
                        {"createdAt", "2026-12-13T07:27:24Z"},
                        {"width", 1920},
                        {"height", 1080},
                        {"kind", "screenshot"}});
    }
    return list;
}

void BM_WritePrettyIndex(benchmark::State& state) {
    // Built before the loop, so only the serialising is timed.
    const platform::JSON index = makeIndex(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = platform::json::write(index, platform::json::Style::pretty);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WritePrettyIndex)->Arg(80);

} // namespace
