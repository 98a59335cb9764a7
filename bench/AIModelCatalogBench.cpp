// Decoding a large model catalog and looking models up in it (targets:
// decode under 50 ms, 2,000 lookups under 1 ms in all). The decoding the
// registry uses reads the text straight into the records; the one through a
// JSON value is kept beside it for comparison.
#include <benchmark/benchmark.h>

#include "Platform/JSON.hpp"
#include "VeskKit/AI/VeskAIModelCatalogDocument.hpp"

namespace {

// Both the catalog text and the lookup queries derive their ids from indexes below this count, so
// they have to share it for each query to name an entry that exists.
constexpr int kModels = 2000;

// Builds the catalog as a JSON value first and then writes it out as text. Its callers run it
// before their timing loops, so none of this work counts in the figures.
std::string catalogText() {
    platform::JSON capabilities = platform::JSON::object();
    for (const char* flag : {"toolCalling", "parallelToolCalling", "vision", "reasoning", "structuredOutputs",
                             "jsonMode", "streaming", "systemPrompt", "promptCaching", "webSearch", "computerUse",
                             "codeExecution", "pdfInput", "audioInput", "audioOutput"})
        capabilities[flag] = true;
    platform::JSON models = platform::JSON::array();
    // Everything that varies comes from the index, so each run decodes the same text. Index 5
    // gives the id vendor/model-5, provider-5, the aliases "alias-5" and "Model 5 Latest", and a
    // cloud deployment, since only multiples of 3 are local.
    for (int i = 0; i < kModels; ++i) {
        const std::string id = "vendor/model-" + std::to_string(i);
        models.push_back(
            {{"id", id},
             {"providerId", "provider-" + std::to_string(i % 12)},
             {"apiModelId", "model-" + std::to_string(i)},
             {"aliases", {"alias-" + std::to_string(i), "Model " + std::to_string(i) + " Latest"}},
             {"displayName", "Model " + std::to_string(i)},
             {"family", "family"},
             {"vendor", "Vendor"},
             {"tier", "standard"},
             {"deployment", i % 3 == 0 ? "local" : "cloud"},
             {"status", "active"},
             {"releaseDate", "2026-01-01"},
             {"contextWindow", 128000},
             {"maxOutputTokens", 16384},
             {"defaultMaxOutputTokens", 4096},
             {"defaultTemperature", 0.7},
             {"supportsTemperature", true},
             {"usesMaxCompletionTokens", false},
             {"modalities", {{"input", {"text", "image"}}, {"output", {"text"}}}},
             {"capabilities", capabilities},
             {"reasoningEffortLevels", {"low", "medium", "high"}},
             {"pricing",
              {{"currency", "USD"}, {"inputPer1M", 0.15}, {"outputPer1M", 0.6}, {"freeTierAvailable", false}}},
             {"performance", {{"speedTier", "fast"}, {"qualityScore", 80}}},
             {"localSpecs", {{"parameterSizeB", 7.6}, {"minRamGb", 8}, {"ollamaTag", "m:7b"}}},
             {"recommendedFor", {"chat", "agent"}},
             {"tags", {"fast", "cheap"}},
             {"sortOrder", i},
             {"summary", {{"tr", "Özet metni"}, {"en", "Summary text"}}},
             {"strengths", {{"tr", {"bir", "iki"}}, {"en", {"one", "two"}}}},
             {"limitations", {{"tr", {"üç"}}, {"en", {"three"}}}}});
    }
    const platform::JSON document = {{"schemaVersion", 2},        {"catalogVersion", "bench"},
                                     {"updatedAt", "2026-12-01"}, {"ttlSeconds", 21600},
                                     {"source", "bench"},         {"providers", platform::JSON::array()},
                                     {"models", models}};
    return document.dump();
}

// The decoded document is destroyed at the end of each pass, inside the loop, so the time covers
// freeing the records as well as filling them.
void BM_DecodeCatalog2000(benchmark::State& state) {
    const std::string text = catalogText();
    for (auto _ : state) {
        auto document = VeskAIModelCatalogDocument::decode(text);
        benchmark::DoNotOptimize(document);
    }
    // Whole-number division rounds the size down: 2,047 bytes would show as 1 KiB.
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}
BENCHMARK(BM_DecodeCatalog2000)->Unit(benchmark::kMillisecond);

// Takes the same text as the direct decode, so the two figures compare. Here each pass also pays
// for building the intermediate JSON value and for freeing it.
void BM_DecodeCatalog2000ThroughJSONValue(benchmark::State& state) {
    const std::string text = catalogText();
    for (auto _ : state) {
        auto document = platform::json::parse(text).get<VeskAIModelCatalogDocument>();
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_DecodeCatalog2000ThroughJSONValue)->Unit(benchmark::kMillisecond);

// One pass runs all 2,000 lookups, so the reported time is for the whole batch: 1 ms means 0.5 µs
// per lookup. Decoding and building the queries stay outside the loop.
void BM_Lookups2000(benchmark::State& state) {
    const auto document = VeskAIModelCatalogDocument::decode(catalogText());
    std::vector<std::string> queries;
    // Even indexes ask for the exact id; odd ones ask for an alias in capitals with a space before
    // and a newline after. Index 3 asks for " ALIAS-3\n" where the catalog holds "alias-3", so a
    // match depends on trimming and case folding.
    for (int i = 0; i < kModels; ++i)
        queries.push_back(i % 2 ? " ALIAS-" + std::to_string(i) + "\n" : "vendor/model-" + std::to_string(i));
    for (auto _ : state) {
        for (const auto& query : queries) benchmark::DoNotOptimize(document.model(query));
    }
}
BENCHMARK(BM_Lookups2000)->Unit(benchmark::kMillisecond);

} // namespace
