// The AI settings card's per-refresh work: building and filtering the model
// browser's rows for 2,000 catalog models and 50 discovered local ones
// (target under 5 ms), and the card's in-place refresh after a store change
// (target under 16 ms, one frame).
#include <cstdlib>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "Platform/Async/QtScheduler.hpp"
#include "VeskKit/AI/VeskAIModelCatalogStore.hpp"
#include "VeskKit/AI/VeskUnifiedCatalogBuilder.hpp"
#include "VeskKit/Credits/FakeCreditsAccountService.hpp"
#include "VeskKit/Credits/VeskCreditsAccountStore.hpp"
#include "VeskKitUI/AI/VeskAIUnifiedSettingsCard.hpp"

namespace {

// The row counts are also written out in the labels of both benchmarks, which have to be changed
// together with these two constants.
constexpr int kCatalogModels = 2000;
constexpr int kDiscoveredModels = 50;

VeskAIModelCatalogDocument bigCatalog() {
    VeskAIModelCatalogDocument doc;
    doc.catalogVersion = "bench";
    for (int i = 0; i < kCatalogModels; ++i) {
        VeskAIModelSpec spec;
        spec.id = "vendor-" + std::to_string(i % 40) + "/model-" + std::to_string(i);
        // The same test on the index decides the provider, the deployment and the local specs
        // below, and the three have to stay in step. It holds for 667 of the 2,000 models.
        spec.providerId = i % 3 == 0 ? "ollama" : "provider-" + std::to_string(i % 12);
        spec.apiModelId = "model-" + std::to_string(i);
        // 7919 shares no factor with 2,000, so each display name is unique but out of catalog
        // order: index 1 becomes "Model 1919" and index 2 "Model 1838".
        spec.displayName = "Model " + std::to_string((i * 7919) % kCatalogModels);
        spec.vendor = "Vendor " + std::to_string(i % 40);
        spec.family = "family-" + std::to_string(i % 25);
        spec.deployment = i % 3 == 0 ? "local" : "cloud";
        // Only 50 distinct values exist, so 40 models share each sort order and ordering by it
        // alone leaves ties.
        spec.sortOrder = i % 50;
        spec.tags = {"chat", "tag-" + std::to_string(i % 30)};
        spec.summary = {"Türkçe özet " + std::to_string(i), "English summary of model " + std::to_string(i)};
        if (i % 3 == 0) {
            // The specs have to be given a value before the arrow accesses below may write into
            // them.
            spec.localSpecs = VeskAILocalModelSpecs{};
            spec.localSpecs->minRamGb = 4 + i % 20;
            spec.localSpecs->ollamaTag = "model-" + std::to_string(i) + ":latest";
        }
        doc.models.push_back(std::move(spec));
    }
    // The models are pushed straight into the vector, so the index is built after the last one,
    // when it can cover them all.
    doc.indexModels();
    return doc;
}

std::vector<VeskAIDiscoveredLocalModel> discovered() {
    std::vector<VeskAIDiscoveredLocalModel> local;
    for (int i = 0; i < kDiscoveredModels; ++i) {
        // Odd indexes name a model the catalog also has: 5 gives "model-15:latest", the tag of
        // catalog model 15, which is local because 3 × 5 is a multiple of 3. Even indexes give
        // names the catalog lacks, so half the list overlaps and half is new.
        const std::string name = i % 2 ? "model-" + std::to_string(i * 3) + ":latest" : "own-" + std::to_string(i);
        local.push_back({"ollama/" + name, "ollama", name, name, 4'000'000'000, std::nullopt});
    }
    return local;
}

void BM_BuildAndFilterRows(benchmark::State& state) {
    const VeskAIModelCatalogDocument doc = bigCatalog();
    const auto local = discovered();
    for (auto _ : state) {
        const auto rows = VeskUnifiedCatalogBuilder::buildRows(doc, local, VeskLanguage::en, 16);
        std::size_t shown = 0;
        // Matching rows are counted, not collected, so the time holds the building and the
        // matching without the cost of a result list.
        for (const auto& row : rows) shown += row.matches(VeskAIModelFilterCategory::local, "model 1") ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    }
    state.SetLabel("2000 catalog + 50 local models, target < 5 ms");
}
BENCHMARK(BM_BuildAndFilterRows)->Unit(benchmark::kMillisecond);

// Stands in for the real source with generated data, ignoring the sync flag and both discovery
// arguments, so no network or local server affects the run.
class CatalogSource final : public VeskAIModelCatalogSource {
public:
    VeskAIModelCatalogCurrent loadCurrent() override { return {bigCatalog(), {}}; }
    VeskAIModelCatalogSyncResult syncIfNeeded(bool) override { return {bigCatalog(), {}, false}; }
    std::vector<VeskAIDiscoveredLocalModel> discoverLocalModels(const std::string&, const std::string&) override {
        return discovered();
    }
};

void BM_CardRefreshAfterStoreChange(benchmark::State& state) {
    platform::QtScheduler scheduler;
    testsupport::FakeCreditsAccountService service(platform::Clock::system());
    VeskCreditsAccountStore credits(service, scheduler, platform::Clock::system(), [](const QUrl&) { return true; });
    CatalogSource source;
    VeskAIModelCatalogStore catalog(source);
    // Blocks until the refresh has finished, so the card is built on a loaded catalog.
    QCoro::waitFor(catalog.refresh(true, true));
    VeskAIUnifiedSettingsCard::Host host;
    host.config = VeskAIConfig::make(VeskAIProvider::tavrelCredits);
    VeskAIUnifiedSettingsCard card(std::move(host), QColor(0xA9, 0x8B, 0xFF), VeskLanguage::en, credits, catalog);
    card.uiState().showAllModels = true;
    card.uiState().searchQuery = "model";
    card.resize(640, 1200);
    card.show();
    card.refreshNow();
    // Lets the first showing of the card be handled before timing starts; the loop then measures
    // refreshes only.
    QCoreApplication::processEvents();
    // Raised before each use, so no two passes set the same model and each refresh has a change to
    // show.
    int model = 0;
    for (auto _ : state) {
        // A new configured model moves the selection marks: every section refreshes in place.
        card.setConfig(VeskAIConfig::make(VeskAIProvider::openAI, std::nullopt, "model-" + std::to_string(++model)));
        card.refreshNow();
        QCoreApplication::processEvents();
    }
    state.SetLabel("2050 rows, browser open, target < 16 ms");
}
BENCHMARK(BM_CardRefreshAfterStoreChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform the caller has already set. The call has to come before
    // QApplication, which reads the variable when it is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
