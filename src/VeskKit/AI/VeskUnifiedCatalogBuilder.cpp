/*
 * Builds rows in three passes: managed models, discovered models without a catalog match, then
 * catalog models. The set of seen keys carries over from pass to pass, so an earlier row blocks a
 * later one with the same key. Two maps over the discovered models let the catalog pass recognise
 * what is installed. Each row gets a priority from its group's base, and the final sort turns
 * those into the display order.
 */
#include "VeskKit/AI/VeskUnifiedCatalogBuilder.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include <QCollator>
#include <QString>

#include "VeskKit/Localization/VeskText.hpp"

namespace {

using Row = VeskUnifiedModelRowItem;
using vesk::ai::lowerCased;

// Built-in description of a gateway model. The context window and the vision and reasoning flags
// apply only when the catalog has no entry for it; names, summaries, tags and order come from here
// in either case.
struct ManagedModel {
    const char* apiId;
    const char* nameEN;
    const char* nameTR;
    bool isAuto;
    std::int64_t contextWindow;
    bool vision;
    bool reasoning;
    const char* summaryEN;
    const char* summaryTR;
    std::vector<std::string> tags;
    std::int64_t order;
};

const std::vector<ManagedModel>& managedModels() {
    // Built once on first use and kept for the life of the program, so references into it stay
    // valid.
    static const std::vector<ManagedModel> models = {
        {"tavrel-auto",
         "Tavrel Auto (Smart Cost Router)",
         "Tavrel Auto (Akıllı Maliyet Yönlendirici)",
         true,
         200000,
         true,
         true,
         "Automatically routes each prompt to the best price/quality model on your shared Tavrel Credits.",
         "Her istemi görev zorluğuna göre en verimli fiyat/kalite modeline otomatik yönlendirir.",
         {"tavrel", "auto", "router", "smart", "credits", "recommended"},
         0},
        {"tavrel-agent-pro",
         "Tavrel Agent Pro",
         "Tavrel Agent Pro",
         false,
         200000,
         true,
         true,
         "High-capability managed model for complex reasoning, coding, and multi-step agent tasks.",
         "Karmaşık akıl yürütme, kodlama ve çok adımlı ajan görevleri için üst seviye yönetilen model.",
         {"tavrel", "agent", "pro", "coding", "vision", "tools"},
         1},
        {"tavrel-doc-fast",
         "Tavrel Doc Fast",
         "Tavrel Doc Fast",
         false,
         128000,
         true,
         false,
         "Ultra-fast, low-cost managed model tuned for summaries, translations, email drafts, and documents.",
         "Özetleme, çeviri, e-posta taslakları ve belge iş akışları için çok hızlı ve ekonomik yönetilen model.",
         {"tavrel", "fast", "doc", "summary", "cheap"},
         2},
    };
    return models;
}

// Bases, not closed ranges: the position or sort order is added on top. A discovered model at
// position 10 gets 20, level with an installed catalog model of sort order 0, and the name then
// decides.
constexpr std::int64_t kDiscoveredBasePriority = 10;
constexpr std::int64_t kInstalledBasePriority = 20;
constexpr std::int64_t kCloudBasePriority = 100;
constexpr std::int64_t kLocalBasePriority = 200;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Two numbers overflow only when they share a sign, so the sign of b tells which limit was
    // passed. Base 100 plus the largest value stays at the largest value instead of wrapping to
    // the front of the list.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Joins provider and API id, so equal API ids from two providers stay apart: "Ollama" and
// "Llama3.2" give "ollama:llama3.2".
std::string runtimeKey(const std::string& providerId, const std::string& apiModelId) {
    return lowerCased(providerId) + ":" + lowerCased(apiModelId);
}

Row managedRow(const ManagedModel& entry, const VeskAIModelCatalogDocument& document, VeskLanguage language) {
    const VeskAIModelSpec* spec = document.model(entry.apiId);
    Row row;
    row.id = std::string("tavrel/") + entry.apiId;
    row.apiModelId = entry.apiId;
    // Only the auto router has its name chosen by language; the other managed models show nameEN
    // throughout.
    row.displayName = entry.isAuto ? vesk::veskText(entry.nameEN, entry.nameTR, language) : entry.nameEN;
    row.providerId = "tavrel";
    row.vendor = "Tavrel";
    row.isTavrelManaged = true;
    row.isManagedAutoRouter = entry.isAuto;
    row.contextWindow = spec ? spec->contextWindow : entry.contextWindow;
    // The auto router gets no pricing even when the catalog lists some, as the model that answers
    // changes from prompt to prompt.
    if (!entry.isAuto && spec) row.pricing = spec->pricing;
    row.ramFit = VeskAIRamFit::cloud;
    row.supportsVision = spec ? spec->capabilities.vision : entry.vision;
    row.supportsReasoning = spec ? spec->capabilities.reasoning : entry.reasoning;
    // The built-in table has no field for tool calling, so a model without a catalog entry is
    // taken to support it.
    row.supportsTools = spec ? spec->capabilities.toolCalling : true;
    row.summaryText = vesk::veskText(entry.summaryEN, entry.summaryTR, language);
    row.tags = entry.tags;
    row.sortPriority = entry.order;
    return row;
}

Row discoveredRow(const VeskAIDiscoveredLocalModel& model, std::size_t position, VeskLanguage language) {
    const bool isOllama = model.providerId == "ollama";
    Row row;
    row.id = model.id;
    row.apiModelId = model.apiModelId;
    row.displayName = model.displayName;
    row.providerId = model.providerId;
    row.vendor = isOllama ? "Ollama" : "LM Studio";
    row.isLocal = true;
    row.isInstalledLocally = true;
    row.localSizeBytes = model.sizeBytes;
    // Set without looking at the host's memory: the model is already installed, and a discovered
    // model has no catalog memory figures here.
    row.ramFit = VeskAIRamFit::comfortable;
    row.supportsTools = true;
    row.summaryText =
        vesk::veskText("Installed locally on this computer (" + model.providerId + "). 100% offline.",
                       "Bu bilgisayarda yerel olarak kurulu (" + model.providerId + "). %100 çevrimdışı.", language);
    row.tags = {"local", "installed", model.providerId};
    // The position is the index in the whole discovered list, so models skipped for a catalog
    // match leave gaps but the server order is kept.
    row.sortPriority = saturatingAdd(kDiscoveredBasePriority, static_cast<std::int64_t>(position));
    // Lets the selection code write the tag for an Ollama row; models from other servers have
    // none.
    if (isOllama) row.ollamaTag = model.apiModelId;
    return row;
}

} // namespace

std::vector<VeskUnifiedModelRowItem>
VeskUnifiedCatalogBuilder::buildRows(const VeskAIModelCatalogDocument& document,
                                     const std::vector<VeskAIDiscoveredLocalModel>& discoveredLocal,
                                     VeskLanguage language, std::optional<double> hostRamGB) {
    std::vector<Row> rows;
    // An upper bound, since each input adds at most one row.
    rows.reserve(managedModels().size() + discoveredLocal.size() + document.models.size());
    std::unordered_set<std::string> seen;
    seen.reserve(rows.capacity() * 2);

    for (const ManagedModel& entry : managedModels()) {
        rows.push_back(managedRow(entry, document, language));
        // Both spellings are recorded because the catalog pass compares a Tavrel entry by its bare
        // API id, which may come with or without the prefix.
        seen.insert(lowerCased(entry.apiId));
        seen.insert(lowerCased(std::string("tavrel/") + entry.apiId));
    }

    // The values point into discoveredLocal, which must stay unchanged during the call. When two
    // models share a key, the later one replaces the earlier.
    std::unordered_map<std::string, const VeskAIDiscoveredLocalModel*> byCatalogId, byRuntimeKey;
    for (const VeskAIDiscoveredLocalModel& model : discoveredLocal) {
        if (model.catalogMatch) byCatalogId[lowerCased(model.catalogMatch->id)] = &model;
        byRuntimeKey[runtimeKey(model.providerId, model.apiModelId)] = &model;
        // The bare API id, without a provider, is what a catalog entry's Ollama tag is looked up
        // by further down.
        byRuntimeKey[lowerCased(model.apiModelId)] = &model;
    }

    for (std::size_t i = 0; i < discoveredLocal.size(); ++i) {
        const VeskAIDiscoveredLocalModel& model = discoveredLocal[i];
        // No row of its own: the catalog pass shows such a model as installed when it reaches the
        // matching entry.
        if (model.catalogMatch) continue;
        if (!seen.insert(runtimeKey(model.providerId, model.apiModelId)).second) continue;
        rows.push_back(discoveredRow(model, i, language));
    }

    // The qualified name is needed because the parameter hides the function.
    const double ramGB = hostRamGB ? *hostRamGB : vesk::hostRamGB();
    const auto find = [](const auto& map, const std::string& key) -> const VeskAIDiscoveredLocalModel* {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : it->second;
    };
    for (const VeskAIModelSpec& spec : document.models) {
        const bool isTavrel = lowerCased(spec.providerId) == "tavrel";
        // Skips the catalog's own copy of a managed model. The key test below would miss it,
        // because "tavrel:tavrel-auto" is not among the keys recorded for managed rows.
        if (isTavrel && seen.count(lowerCased(spec.apiModelId))) continue;
        const std::string key = runtimeKey(spec.providerId, spec.apiModelId);
        if (!seen.insert(key).second) continue;
        // Tries the surest match first: the catalog id, then provider with API id, then the Ollama
        // tag. An entry whose tag is "qwen3:8b" is thus found even when its provider is not
        // "ollama".
        const VeskAIDiscoveredLocalModel* installed = find(byCatalogId, lowerCased(spec.id));
        if (!installed) installed = find(byRuntimeKey, key);
        if (!installed && spec.localSpecs && spec.localSpecs->ollamaTag)
            installed = find(byRuntimeKey, lowerCased(*spec.localSpecs->ollamaTag));
        const bool isLocal = spec.isLocal();
        // Being installed outweighs being local: with sort order 5 an installed model gets 25, a
        // cloud model 105 and a local one that is not installed 205.
        const std::int64_t base =
            installed ? kInstalledBasePriority : (isLocal ? kLocalBasePriority : kCloudBasePriority);

        Row row;
        row.id = spec.id;
        row.apiModelId = spec.apiModelId;
        row.displayName = spec.displayName;
        row.providerId = spec.providerId;
        row.vendor = spec.vendor;
        row.isTavrelManaged = isTavrel;
        row.isLocal = isLocal;
        row.isInstalledLocally = installed != nullptr;
        row.contextWindow = spec.contextWindow;
        row.pricing = spec.pricing;
        if (spec.localSpecs) {
            row.minRamGb = spec.localSpecs->minRamGb;
            row.recommendedRamGb = spec.localSpecs->recommendedRamGb;
            row.ollamaTag = spec.localSpecs->ollamaTag;
        }
        if (installed) row.localSizeBytes = installed->sizeBytes;
        row.ramFit = spec.ramFit(ramGB);
        row.supportsVision = spec.capabilities.vision;
        row.supportsReasoning = spec.capabilities.reasoning;
        row.supportsTools = spec.capabilities.toolCalling;
        row.summaryText = spec.summary.resolved(language);
        row.tags = spec.tags;
        // Added as a tag so that a search for the family name finds the row.
        row.tags.push_back(spec.family);
        row.sortPriority = saturatingAdd(base, spec.sortOrder);
        rows.push_back(std::move(row));
    }

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Converted once up front, since the comparison below runs many times per row.
    std::vector<QString> names;
    names.reserve(rows.size());
    for (const Row& row : rows) names.push_back(QString::fromStdString(row.displayName));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indexes instead of rows: the comparison reads rows and names by original position, so
    // neither may move until it is done. Rows equal in priority and name keep the order of the
    // passes.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (rows[a].sortPriority != rows[b].sortPriority) return rows[a].sortPriority < rows[b].sortPriority;
        return collator.compare(names[a], names[b]) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    // Each index occurs exactly once, so no row is read after it has been moved out.
    for (const std::size_t index : order) sorted.push_back(std::move(rows[index]));
    return sorted;
}
