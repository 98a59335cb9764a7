// What the AI settings card writes for a chosen row or provider, which rows
// it marks, its quick picks, and the labels of a browser row.

#include "VeskKit/AI/VeskAIModelSelection.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "VeskKit/AI/VeskAIModelRowLabels.hpp"
#include "VeskKit/AI/VeskUnifiedCatalogBuilder.hpp"
#include "VeskKit/Credits/VeskCreditsAccountManager.hpp"

namespace {

// An empty optional stays empty in the pricing, which keeps an unknown price distinct from a price
// of zero. The label tests depend on that difference.
VeskAIModelPricing prices(std::optional<double> input, std::optional<double> output) {
    VeskAIModelPricing pricing;
    pricing.currency = "USD";
    pricing.inputPer1M = input;
    pricing.outputPer1M = output;
    return pricing;
}

using Row = VeskUnifiedModelRowItem;
using vesk::ai::applyModelSelection;
using vesk::ai::isRowSelected;

// The display name is built from r.id and not from the parameter, which has already been moved
// from at that point.
Row row(std::string id, std::string provider, std::string apiId, bool local = false, bool managed = false) {
    Row r;
    r.id = std::move(id);
    r.providerId = std::move(provider);
    r.apiModelId = std::move(apiId);
    r.displayName = "Name " + r.id;
    r.isLocal = local;
    r.isTavrelManaged = managed;
    return r;
}

VeskAIProviderSpec providerSpec(std::string id, std::string base, std::string path, std::string format) {
    VeskAIProviderSpec p;
    p.id = std::move(id);
    p.defaultBaseUrl = std::move(base);
    p.chatPath = std::move(path);
    p.apiFormat = std::move(format);
    return p;
}

// The expected endpoint is derived from the account manager's own URL resolution with no override,
// so the test follows whatever gateway that yields. The static is built on the first call and the
// returned reference stays valid for the later ones.
const std::string& gatewayEndpoint() {
    static const std::string endpoint =
        VeskCreditsAccountManager::resolvedGatewayURL(std::nullopt) + "/v1/ai/chat/completions";
    return endpoint;
}

TEST(VeskAIModelSelection, SelectionIgnoresCaseSpacesAndProvider) {
    // This row can be selected by three different names: its id, its API model id and its Ollama
    // tag. The cases use the tag and the id, each in a different case from the stored text.
    Row ollama = row("ollama/qwen", "ollama", "qwen3:8b", true);
    ollama.ollamaTag = "Qwen3:Latest";
    const Row cloud = row("openai/gpt-5", "openai", "gpt-5");
    const Row other = row("azure/gpt-5", "azure", "GPT-5");
    // The table keeps references to the rows, so they have to be declared before it and outlive
    // the loop. The plain "gpt-5" selects the OpenAI row as well as the Azure one, because the
    // provider takes no part in the comparison. "gpt" is only a prefix and selects nothing, and
    // neither does an empty model.
    const struct {
        const char* model;
        const Row& row;
        bool expected;
    } cases[] = {
        {"  GPT-5\n", cloud, true},
        {"gpt-5", other, true},
        {"openai/gpt-5", cloud, true},
        {"qwen3:latest", ollama, true},
        {"OLLAMA/QWEN", ollama, true},
        {"gpt", cloud, false},
        {"", cloud, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isRowSelected(c.model, c.row), c.expected) << c.model << " " << c.row.id;
}

TEST(VeskAIModelSelection, ChosenRowsWriteTheirProviderEndpointAndModel) {
    VeskAIModelCatalogDocument doc;
    doc.providers = {
        providerSpec("lmstudio", "http://localhost:4321/v1/", "/chat/completions", "openai-compatible"),
        providerSpec("groq", "https://api.groq.example/openai/v1/", "/chat/completions", "openai-compatible"),
        providerSpec("anthropic", "https://api.anthropic.example", "/v1/messages", "anthropic"),
        providerSpec("plainhttp", "http://models.example.com/v1", "/chat/completions", "openai-compatible"),
        providerSpec("lanbox", "http://192.168.1.9:1234/v1", "/chat/completions", "openai-compatible")};
    Row managed = row("tavrel/tavrel-doc-fast", "tavrel", "tavrel-doc-fast", false, true);
    // The provider is in upper case and still leads to the Ollama endpoint, which is fixed and not
    // looked up in the document, as the catalog above lists no Ollama provider.
    Row ollama = row("ollama/llama3.2", "OLLAMA", "llama3.2:latest", true);
    Row ollamaTagged = ollama;
    // A tag takes precedence over the API model id, so this row writes "llama3.2" where the
    // untagged one writes "llama3.2:latest".
    ollamaTagged.ollamaTag = "llama3.2";
    // "LMStudio" finds the "lmstudio" provider regardless of case, so the row gets port 4321 from
    // the catalog instead of the default 1234.
    const Row lmKnown = row("lmstudio/phi", "LMStudio", "phi-4", true);
    const Row lmUnknown = row("jan/phi", "jan", "phi-4", true);
    const Row lmOnLAN = row("lanbox/phi", "lanbox", "phi-4", true);
    // A cloud row depends on the provider in use before the click. On credits it stays with the
    // gateway and writes the full row id "groq/llama"; on openAI it writes the provider's own
    // endpoint and the bare API id "llama-70b".
    const Row groq = row("groq/llama", "groq", "llama-70b");
    // The anthropic format is not OpenAI compatible, so the provider's endpoint is not used. The
    // default OpenAI endpoint is written with the row's API id.
    const Row claude = row("anthropic/claude", "anthropic", "claude-4");
    // A remote provider with a plain http base URL is not taken over either and ends at the same
    // default endpoint.
    const Row plain = row("plainhttp/m", "plainhttp", "m1");

    using P = VeskAIProvider;
    const struct {
        const Row& row;
        P current;
        VeskAIConfig expected;
    } cases[] = {
        {managed, P::openAI, {P::tavrelCredits, gatewayEndpoint(), "tavrel-doc-fast"}},
        {ollama, P::tavrelCredits, {P::ollamaLocal, "http://127.0.0.1:11434/api/chat", "llama3.2:latest"}},
        {ollamaTagged, P::openAI, {P::ollamaLocal, "http://127.0.0.1:11434/api/chat", "llama3.2"}},
        {lmKnown, P::ollamaLocal, {P::openAI, "http://localhost:4321/v1/chat/completions", "phi-4"}},
        {lmUnknown, P::ollamaLocal, {P::openAI, "http://127.0.0.1:1234/v1/chat/completions", "phi-4"}},
        {lmOnLAN, P::ollamaLocal, {P::openAI, "http://127.0.0.1:1234/v1/chat/completions", "phi-4"}},
        {groq, P::tavrelCredits, {P::tavrelCredits, gatewayEndpoint(), "groq/llama"}},
        {groq, P::openAI, {P::openAI, "https://api.groq.example/openai/v1/chat/completions", "llama-70b"}},
        {claude, P::ollamaLocal, {P::openAI, "https://api.openai.com/v1/chat/completions", "claude-4"}},
        {plain, P::openAI, {P::openAI, "https://api.openai.com/v1/chat/completions", "m1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyModelSelection(c.row, c.current, doc), c.expected)
            << c.row.id << " from " << platform::rawValue(c.current);
}

TEST(VeskAIModelSelection, QuickPicksOnAnEmptyCatalogOfferOnlyAuto) {
    const auto rows = VeskUnifiedCatalogBuilder::buildRows({}, {}, VeskLanguage::en, 16);
    const VeskAIQuickPicks picks = vesk::ai::quickPicks(rows, "");
    // This must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(picks.autoPick);
    EXPECT_EQ(picks.autoPick->id, "tavrel/tavrel-auto");
    EXPECT_FALSE(picks.fastPick || picks.capablePick || picks.localPick);
    EXPECT_EQ(picks.activeLabel, "Tavrel Auto");
    // A model that matches no row is returned as the label untouched, including its surrounding
    // spaces. Spaces and case are ignored only for the lookup, so " TAVREL-AUTO " finds the row
    // and shows its full display name.
    EXPECT_EQ(vesk::ai::quickPicks(rows, "  my-model ").activeLabel, "  my-model ");
    EXPECT_EQ(vesk::ai::quickPicks(rows, " TAVREL-AUTO ").activeLabel, "Tavrel Auto (Smart Cost Router)");
}

TEST(VeskAIModelSelection, QuickPicksPreferInstalledLocalModelsAndCandidateOrder) {
    // The order of this list differs from the expected picks on purpose: gpt-5 and the flash model
    // stand before the mini model, yet the mini model must win the fast pick. The candidate order
    // decides, not the position of the row.
    std::vector<Row> rows = {row("openai/gpt-5", "openai", "gpt-5"), row("google/gemini-2.5-flash", "google", "f"),
                             row("ollama/llama3.2", "ollama", "llama3.2", true),
                             row("openai/GPT-5-MINI", "openai", "gpt-5-mini")};
    VeskAIQuickPicks picks = vesk::ai::quickPicks(rows, "");
    // With no managed router row in the list, the auto pick falls back to a catalog model, here
    // the same one as the fast pick.
    EXPECT_EQ(picks.autoPick->id, "openai/GPT-5-MINI");
    EXPECT_EQ(picks.fastPick->id, "openai/GPT-5-MINI");
    EXPECT_EQ(picks.capablePick->id, "openai/gpt-5");
    // A local row is offered even when nothing is installed. Once an installed row is added it
    // takes over, although it stands last in the list.
    EXPECT_EQ(picks.localPick->id, "ollama/llama3.2");
    EXPECT_FALSE(picks.localPick->isInstalledLocally);
    rows.push_back(row("lmstudio/phi", "lmstudio", "phi", true));
    rows.back().isInstalledLocally = true;
    EXPECT_EQ(vesk::ai::quickPicks(rows, "").localPick->id, "lmstudio/phi");
}

TEST(VeskAIModelSelection, ProviderTilesMoveTheFilter) {
    using C = VeskAIModelFilterCategory;
    EXPECT_EQ(vesk::ai::categoryForProvider(VeskAIProvider::openAI, true), C::cloud);
    EXPECT_EQ(vesk::ai::categoryForProvider(VeskAIProvider::tavrelCredits, true), C::tavrel);
    // The second argument matters for Ollama, where it chooses between the installed and the local
    // category. The two other providers are checked with true and still go to their own category.
    EXPECT_EQ(vesk::ai::categoryForProvider(VeskAIProvider::ollamaLocal, true), C::installed);
    EXPECT_EQ(vesk::ai::categoryForProvider(VeskAIProvider::ollamaLocal, false), C::local);
}

TEST(VeskAIModelSelection, WarnsOnlyWhenASecretWouldCrossPlainHTTP) {
    using P = VeskAIProvider;
    // A warning needs three things together: a provider other than local Ollama, an http scheme in
    // either case, and a host that is not loopback. The last case is plain http to another
    // machine, yet gives false because of its provider.
    const struct {
        VeskAIConfig config;
        bool expected;
    } cases[] = {
        {{P::openAI, "http://api.example.com/v1/chat/completions", "m"}, true},
        {{P::tavrelCredits, "HTTP://gateway.example/v1", "m"}, true},
        {{P::openAI, "http://127.0.0.1:1234/v1/chat/completions", "m"}, false},
        {{P::openAI, "http://[::1]:1234/v1", "m"}, false},
        {{P::openAI, "https://api.example.com/v1", "m"}, false},
        {{P::ollamaLocal, "http://192.168.1.5:11434/api/chat", "m"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(vesk::ai::sendsSecretInClear(c.config), c.expected) << c.config.endpointURL;
    EXPECT_EQ(vesk::ai::endpointHost(" https://api.openai.com/v1/chat/completions"), "api.openai.com");
}

TEST(VeskAIModelRowLabels, PriceClassesAtTheirThresholds) {
    const auto priced = [](std::optional<double> input, std::optional<double> output) {
        Row r = row("c/m", "c", "m");
        r.pricing = prices(input, output);
        return r;
    };
    // An input price of 9 would be Premium on an ordinary row, so these two rows show that the
    // local and router flags are looked at before the price.
    Row local = priced(9, 9);
    local.isLocal = true;
    Row router = priced(9, 9);
    router.isManagedAutoRouter = true;
    // The input price picks the class, and each upper limit belongs to the cheaper side: 0.35 is
    // still Very Economical, 1.25 still Economical and 4 still Standard. The output price matters
    // for Free: with input 0, an output of 0 gives Free but 2 gives Very Economical. A missing
    // input counts like zero, while a row with no pricing at all gets the Credits / API label.
    const struct {
        Row row;
        const char* english;
        const char* turkish;
    } cases[] = {
        {priced(0.35, 1), "Very Economical", "Çok Ekonomik"},
        {priced(0.36, 1), "Economical", "Ekonomik"},
        {priced(1.25, 1), "Economical", "Ekonomik"},
        {priced(4, 1), "Standard", "Standart"},
        {priced(4.01, 1), "Premium", "Üst Düzey"},
        {priced(std::nullopt, std::nullopt), "Free", "Ücretsiz"},
        {priced(0, 0), "Free", "Ücretsiz"},
        {priced(0, 2), "Very Economical", "Çok Ekonomik"},
        {priced(std::nullopt, 2), "Very Economical", "Çok Ekonomik"},
        {local, "Free · Local", "Ücretsiz · Yerel"},
        {router, "Smart · Economical", "Akıllı · Ekonomik"},
        {row("c/n", "c", "n"), "Credits / API", "Kredi / Anahtar"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vesk::ai::priceLabel(c.row, VeskLanguage::en).text, c.english);
        EXPECT_EQ(vesk::ai::priceLabel(c.row, VeskLanguage::tr).text, c.turkish);
    }
    EXPECT_EQ(vesk::ai::priceLabel(local, VeskLanguage::en).tint, VeskLabelTint::success);
    EXPECT_EQ(vesk::ai::priceLabel(priced(4, 1), VeskLanguage::en).tint, VeskLabelTint::secondary);
}

TEST(VeskAIModelRowLabels, MemoryAndCapabilityLabels) {
    const auto memory = [](std::optional<double> minRam, std::optional<std::int64_t> size, VeskAIRamFit fit) {
        Row r = row("l/m", "l", "m", true);
        r.minRamGb = minRam;
        r.localSizeBytes = size;
        r.ramFit = fit;
        return vesk::ai::memoryLabel(r);
    };
    // A minimum RAM figure takes precedence over the file size, so the size of 1 byte is not
    // shown. The figure becomes a whole number: 7.5 reads as 8 and 2.5 as 3.
    EXPECT_EQ(memory(7.5, 1, VeskAIRamFit::tight), (VeskRowLabel{"8+ GB RAM", VeskLabelTint::warning}));
    EXPECT_EQ(memory(2.5, {}, VeskAIRamFit::exceeds), (VeskRowLabel{"3+ GB RAM", VeskLabelTint::danger}));
    // A minimum of 0 counts as not given and the file size is used instead. 1073741824 bytes is
    // 1024 cubed, so the gigabyte here is the binary one.
    EXPECT_EQ(memory(0, 1073741824, VeskAIRamFit::cloud), (VeskRowLabel{"1.0 GB", VeskLabelTint::success}));
    EXPECT_EQ(memory({}, 0, VeskAIRamFit::comfortable), std::nullopt);
    // Neither infinity nor 1e300 fits an integer type, and converting such a double is undefined
    // in C++. These rows get no label, and they do not fall back to the valid size of 5 either.
    EXPECT_EQ(memory(std::numeric_limits<double>::infinity(), 5, VeskAIRamFit::comfortable), std::nullopt);
    EXPECT_EQ(memory(1e300, 5, VeskAIRamFit::comfortable), std::nullopt);

    Row both = row("c/v", "c", "v");
    both.supportsVision = both.supportsReasoning = true;
    Row vision = row("c/v", "c", "v");
    vision.supportsVision = true;
    Row reasoning = row("c/r", "c", "r");
    reasoning.supportsReasoning = true;
    // Two capabilities share one combined label. Reasoning brings the accent tint, alone or
    // combined, while vision alone stays secondary.
    EXPECT_EQ(vesk::ai::capabilityLabel(both, VeskLanguage::tr),
              (VeskRowLabel{"Görsel & Derin Düşünme", VeskLabelTint::accent}));
    EXPECT_EQ(vesk::ai::capabilityLabel(vision, VeskLanguage::en), (VeskRowLabel{"Vision", VeskLabelTint::secondary}));
    EXPECT_EQ(vesk::ai::capabilityLabel(reasoning, VeskLanguage::en),
              (VeskRowLabel{"Deep Thinking", VeskLabelTint::accent}));
    EXPECT_EQ(vesk::ai::capabilityLabel(row("c/n", "c", "n"), VeskLanguage::en), std::nullopt);
}

} // namespace
