// The model browser's rows: how the managed models, the discovered local
// models and the catalog merge, in which order, and the row filter.

#include "VeskKit/AI/VeskUnifiedCatalogBuilder.hpp"

#include <algorithm>
#include <limits>

#include <gtest/gtest.h>

namespace {

VeskAIModelPricing prices(std::optional<double> input, std::optional<double> output) {
    VeskAIModelPricing pricing;
    pricing.currency = "USD";
    pricing.inputPer1M = input;
    pricing.outputPer1M = output;
    return pricing;
}

using Row = VeskUnifiedModelRowItem;
using Category = VeskAIModelFilterCategory;
using Ids = std::vector<std::string>;

// The summary pair holds Turkish first and English second, and is built from s.id because the
// parameter has been moved from by then. The defaults give a cloud model with sort order 0.
VeskAIModelSpec spec(std::string id, std::string provider, std::string apiId, std::string name,
                     std::int64_t sortOrder = 0, std::string deployment = "cloud") {
    VeskAIModelSpec s;
    s.id = std::move(id);
    s.providerId = std::move(provider);
    s.apiModelId = std::move(apiId);
    s.displayName = std::move(name);
    s.vendor = "V";
    s.family = "fam";
    s.deployment = std::move(deployment);
    s.sortOrder = sortOrder;
    s.contextWindow = 1000;
    s.summary = {"özet " + s.id, "summary " + s.id};
    return s;
}

// Only the exact lower-case "ollama" gets the "ollama/" prefix, so discovered("Ollama", "mixed")
// has the id "lmstudio/mixed". The prefix is computed first because the provider is moved away in
// the return statement.
VeskAIDiscoveredLocalModel discovered(std::string provider, std::string name, std::optional<std::int64_t> size = {},
                                      std::optional<VeskAIModelSpec> match = {}) {
    const std::string prefix = provider == "ollama" ? "ollama/" : "lmstudio/";
    return {prefix + name, std::move(provider), name, name + " (local)", size, std::move(match)};
}

Ids ids(const std::vector<Row>& rows) {
    Ids out;
    for (const Row& row : rows) out.push_back(row.id);
    return out;
}

// Throws when the id is missing, which lets a test check for absence with EXPECT_THROW. The
// reference points into the given vector, so pass a named one that outlives it and is not changed
// meanwhile.
const Row& byId(const std::vector<Row>& rows, const std::string& id) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; });
    if (it == rows.end()) throw std::runtime_error("no row " + id);
    return *it;
}

// The last argument of buildRows is the same for each test, so differences in the rows come from
// the document, the discoveries and the language alone.
std::vector<Row> build(const VeskAIModelCatalogDocument& document,
                       const std::vector<VeskAIDiscoveredLocalModel>& local = {},
                       VeskLanguage language = VeskLanguage::en) {
    return VeskUnifiedCatalogBuilder::buildRows(document, local, language, 16.0);
}

TEST(VeskUnifiedCatalogBuilder, EmptyInputsGiveTheThreeManagedRows) {
    // The managed rows do not come from the catalog: they are present even when both the document
    // and the discoveries are empty, and they take their defaults from the builder.
    const auto rows = build({});
    EXPECT_EQ(ids(rows), (Ids{"tavrel/tavrel-auto", "tavrel/tavrel-agent-pro", "tavrel/tavrel-doc-fast"}));
    EXPECT_EQ(rows[0].displayName, "Tavrel Auto (Smart Cost Router)");
    EXPECT_TRUE(rows[0].isManagedAutoRouter && rows[0].isTavrelManaged && !rows[0].isLocal);
    EXPECT_TRUE(rows[1].supportsTools) << "no catalog entry: tools assumed";
    EXPECT_FALSE(rows[1].pricing);
    EXPECT_FALSE(rows[2].supportsReasoning);
    EXPECT_EQ(rows[2].contextWindow, 128000);
    const auto turkish = build({}, {}, VeskLanguage::tr);
    EXPECT_EQ(turkish[0].displayName, "Tavrel Auto (Akıllı Maliyet Yönlendirici)");
    EXPECT_EQ(turkish[1].displayName, "Tavrel Agent Pro");
}

TEST(VeskUnifiedCatalogBuilder, CatalogEntriesOfManagedModelsFeedTheManagedRows) {
    VeskAIModelCatalogDocument doc;
    // The provider is spelled "Tavrel" here and "TAVREL" below. Both entries must still be
    // recognised as managed models, otherwise they would be listed as extra cloud rows and the
    // count would exceed three.
    auto autoSpec = spec("tavrel/tavrel-auto", "Tavrel", "tavrel-auto", "Catalog Auto");
    autoSpec.contextWindow = 64000;
    autoSpec.capabilities.vision = false;
    autoSpec.pricing = prices(1.0, 2.0);
    auto pro = spec("tavrel/tavrel-agent-pro", "TAVREL", "tavrel-agent-pro", "Catalog Pro");
    pro.pricing = prices(3.0, 6.0);
    pro.capabilities.toolCalling = false;
    doc.models = {autoSpec, pro};

    const auto rows = build(doc);
    EXPECT_EQ(rows.size(), 3u) << "the catalog copies are not listed again";
    // The router takes its context window and its vision flag from the catalog entry, but keeps
    // its own summary and its priority of 0. Its prices are dropped, whereas the Agent Pro row
    // below does take over prices and tool support.
    const Row& autoRow = byId(rows, "tavrel/tavrel-auto");
    EXPECT_EQ(autoRow.contextWindow, 64000);
    EXPECT_FALSE(autoRow.supportsVision);
    EXPECT_FALSE(autoRow.pricing) << "the router never shows prices";
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(autoRow.summaryText.rfind("Automatically routes", 0), 0u);
    EXPECT_EQ(autoRow.sortPriority, 0);
    const Row& proRow = byId(rows, "tavrel/tavrel-agent-pro");
    ASSERT_TRUE(proRow.pricing);
    EXPECT_EQ(proRow.pricing->inputPer1M, 3.0);
    EXPECT_FALSE(proRow.supportsTools);
}

TEST(VeskUnifiedCatalogBuilder, DiscoveredModelsWithoutMatchBecomeLocalRows) {
    const auto rows = build({}, {discovered("lmstudio", "phi"), discovered("Ollama", "mixed"),
                                 discovered("ollama", "qwen", 5'000'000'000), discovered("OLLAMA", "QWEN")});
    // For an Ollama discovery the tag is simply the discovered name. Rows of other providers carry
    // no tag, as the checks on phi show.
    const Row& qwen = byId(rows, "ollama/qwen");
    EXPECT_EQ(qwen.vendor, "Ollama");
    EXPECT_EQ(qwen.sortPriority, 12);
    EXPECT_EQ(qwen.tags, (Ids{"local", "installed", "ollama"}));
    EXPECT_EQ(qwen.ollamaTag, "qwen");
    EXPECT_EQ(qwen.localSizeBytes, 5'000'000'000);
    EXPECT_TRUE(qwen.isLocal && qwen.isInstalledLocally && qwen.supportsTools);
    EXPECT_EQ(qwen.ramFit, VeskAIRamFit::comfortable);
    EXPECT_EQ(qwen.summaryText, "Installed locally on this computer (ollama). 100% offline.");
    const Row& phi = byId(rows, "lmstudio/phi");
    EXPECT_EQ(phi.vendor, "LM Studio");
    EXPECT_FALSE(phi.ollamaTag);
    const Row& mixed = byId(rows, "lmstudio/mixed");
    EXPECT_EQ(mixed.vendor, "LM Studio") << "the provider is compared exactly";
    EXPECT_FALSE(mixed.ollamaTag);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.id == "ollama/QWEN"; }), 0)
        << "same provider and name ignoring case: the first wins";
}

TEST(VeskUnifiedCatalogBuilder, MatchedAndTaggedDiscoveriesMarkCatalogRowsInstalled) {
    VeskAIModelCatalogDocument doc;
    // The test covers two ways to recognise an installed model. This one is joined because the
    // discovery carries the spec itself as its match, although the discovered name has the extra
    // ":latest".
    auto llama = spec("meta/llama3.2", "ollama", "llama3.2", "Llama", 5, "local");
    llama.localSpecs = VeskAILocalModelSpecs{};
    llama.localSpecs->minRamGb = 7.5;
    // This model is joined only through its tag: its API id "gemma-cloud" differs from the
    // discovered "gemma3:12b", and the discovery carries no match. The deployment in upper case
    // still counts as local.
    auto gemma = spec("google/gemma", "google", "gemma-cloud", "Gemma", 3, "LOCAL");
    gemma.localSpecs = VeskAILocalModelSpecs{};
    gemma.localSpecs->ollamaTag = "gemma3:12b";
    auto other = spec("x/other", "x", "other", "Other", 1, "local");
    doc.models = {llama, gemma, other};

    const auto rows =
        build(doc, {discovered("ollama", "llama3.2:latest", 4096, llama), discovered("ollama", "gemma3:12b", 9000)});
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.id == "ollama/llama3.2:latest"; }), 0)
        << "a matched discovery has no row of its own";
    const Row& llamaRow = byId(rows, "meta/llama3.2");
    EXPECT_TRUE(llamaRow.isInstalledLocally);
    // An installed catalog model sorts at 20 plus its sort order, here 20 + 5. A local model that
    // is not installed starts at 200, so the third model with order 1 ends at 201.
    EXPECT_EQ(llamaRow.sortPriority, 25);
    EXPECT_EQ(llamaRow.localSizeBytes, 4096);
    EXPECT_EQ(llamaRow.minRamGb, 7.5);
    EXPECT_EQ(llamaRow.tags.back(), "fam");
    const Row& gemmaRow = byId(rows, "google/gemma");
    EXPECT_TRUE(gemmaRow.isInstalledLocally) << "found by its Ollama tag";
    EXPECT_EQ(gemmaRow.localSizeBytes, 9000);
    EXPECT_EQ(gemmaRow.ollamaTag, "gemma3:12b");
    // The discovery belongs to provider ollama and the catalog model to google, so they do not
    // count as duplicates and both rows stay.
    EXPECT_NO_THROW(byId(rows, "ollama/gemma3:12b")) << "the unmatched discovery keeps its own row";
    EXPECT_EQ(byId(rows, "x/other").sortPriority, 201);
    EXPECT_FALSE(byId(rows, "x/other").isInstalledLocally);
}

TEST(VeskUnifiedCatalogBuilder, FirstOfEqualKeysWinsAndDiscoveriesComeFirst) {
    VeskAIModelCatalogDocument doc;
    // Duplicates are found by provider and API model id, both ignoring case, and not by the row
    // id. "openai" with "GPT-X" and "OpenAI" with "gpt-x" are therefore the same model, and the
    // earlier entry stays.
    doc.models = {spec("a/one", "openai", "GPT-X", "First"), spec("a/two", "OpenAI", "gpt-x", "Second"),
                  spec("lm/phi", "lmstudio", "phi", "Catalog Phi")};
    const auto rows = build(doc, {discovered("lmstudio", "phi")});
    EXPECT_NO_THROW(byId(rows, "a/one"));
    EXPECT_THROW(byId(rows, "a/two"), std::runtime_error);
    EXPECT_NO_THROW(byId(rows, "lmstudio/phi"));
    EXPECT_THROW(byId(rows, "lm/phi"), std::runtime_error) << "the discovery's key suppresses the catalog model";
}

TEST(VeskUnifiedCatalogBuilder, SortsByPriorityThenNameIgnoringCaseStably) {
    VeskAIModelCatalogDocument doc;
    // "beta" and "Beta" are equal when case is ignored, so they must keep the order of the
    // catalog. A comparison by bytes would put "Beta" first, and an unstable sort could swap them.
    doc.models = {spec("c/zeta", "c", "zeta", "zeta"),
                  spec("c/alpha", "c", "alpha", "Alpha"),
                  spec("c/beta1", "c", "beta1", "beta"),
                  spec("c/beta2", "c", "beta2", "Beta"),
                  spec("c/early", "c", "early", "Early", -99),
                  spec("c/huge", "c", "huge", "Huge", std::numeric_limits<std::int64_t>::max())};
    const auto rows = build(doc, {discovered("ollama", "q")});
    // The priority comes before the name: a sort order of -99 lifts Early out of the other cloud
    // rows to right behind the router, and the discovered model with priority 12 stands ahead of
    // the cloud models with order 0.
    EXPECT_EQ(ids(rows), (Ids{"tavrel/tavrel-auto", "c/early", "tavrel/tavrel-agent-pro", "tavrel/tavrel-doc-fast",
                              "ollama/q", "c/alpha", "c/beta1", "c/beta2", "c/zeta", "c/huge"}));
    // The sort order is already the largest value and a base is added to it. Signed overflow is
    // undefined, and a sum that wrapped to a negative number would move Huge to the front instead
    // of the end.
    EXPECT_EQ(rows.back().sortPriority, std::numeric_limits<std::int64_t>::max()) << "the sum saturates";
}

TEST(VeskUnifiedModelRowItem, MatchesCategoryThenQueryInFieldsAndTags) {
    const auto rows = build({}, {discovered("ollama", "Qwen-Coder")});
    const Row& autoRow = rows[0];
    const Row& docFast = byId(rows, "tavrel/tavrel-doc-fast");
    const Row& qwen = byId(rows, "ollama/Qwen-Coder");
    // The cases refer to rows inside the vector above, which must stay unchanged until the loop is
    // done.
    struct Case {
        const Row& row;
        Category category;
        const char* query;
        bool expected;
    };
    // A row has to pass the category first and then the query. "cheap" finds the doc model under
    // all categories but not under reasoning, which that model does not support. The query is
    // trimmed, and a blank one accepts each row of the category. It is searched as one piece of
    // text and not word by word: "doc fast" matches and "fast doc" does not. "offline" is found
    // through the summary of the local row.
    const Case cases[] = {
        {autoRow, Category::cloud, "", true},
        {autoRow, Category::local, "", false},
        {qwen, Category::installed, "  \n", true},
        {qwen, Category::tavrel, "", false},
        {autoRow, Category::all, "  TAVREL-AUTO ", true},
        {docFast, Category::all, "cheap", true},
        {docFast, Category::reasoning, "cheap", false},
        {docFast, Category::vision, "doc fast", true},
        {docFast, Category::all, "fast doc", false},
        {qwen, Category::local, "qwen-c", true},
        {qwen, Category::all, "offline", true},
        {qwen, Category::all, "gpt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.row.matches(c.category, c.query), c.expected)
            << c.row.id << " " << platform::rawValue(c.category) << " '" << c.query << "'";
}

TEST(VeskAIModelFilterCategory, TitlesAndRawValues) {
    // The count is fixed here, so adding a category makes this test fail until it is updated.
    EXPECT_EQ(platform::allCases<Category>().size(), 7u);
    EXPECT_EQ(platform::enumFromRawValue<Category>("installed"), Category::installed);
    // Raw values are compared exactly, so a capitalised spelling gives nullopt.
    EXPECT_EQ(platform::enumFromRawValue<Category>("Installed"), std::nullopt);
    EXPECT_EQ(vesk::ai::title(Category::reasoning, VeskLanguage::tr), "Akıl Yürütme");
    EXPECT_EQ(vesk::ai::title(Category::tavrel, VeskLanguage::tr), "Tavrel");
    EXPECT_EQ(vesk::ai::title(Category::all, VeskLanguage::en), "All");
}

} // namespace
