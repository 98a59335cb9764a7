#include "VeskKit/AI/VeskAIModelCatalogDocument.hpp"

#include <algorithm>
#include <unordered_map>

#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAICatalogCoding.hpp"

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return platform::text::toLower(a) == platform::text::toLower(b);
}

} // namespace

struct VeskAIModelCatalogDocument::LookupIndex {
    // How many models it was built over; a list of another length is scanned.
    std::size_t count = 0;
    std::unordered_map<std::string, std::size_t> firstModelByKey;
};

bool VeskAIModelCatalogDocument::operator==(const VeskAIModelCatalogDocument& other) const {
    return schemaVersion == other.schemaVersion && catalogVersion == other.catalogVersion &&
           updatedAt == other.updatedAt && ttlSeconds == other.ttlSeconds && source == other.source &&
           providers == other.providers && models == other.models;
}

void VeskAIModelCatalogDocument::indexModels() {
    auto index = std::make_shared<LookupIndex>();
    index->count = models.size();
    for (std::size_t i = 0; i < models.size(); ++i) {
        const auto& entry = models[i];
        index->firstModelByKey.emplace(platform::text::toLower(entry.id), i);
        index->firstModelByKey.emplace(platform::text::toLower(entry.apiModelId), i);
        for (const auto& alias : entry.aliases) index->firstModelByKey.emplace(platform::text::toLower(alias), i);
    }
    lookupIndex_ = std::move(index);
}

bool VeskAIProviderSpec::isLocal() const { return platform::text::toLower(deployment) == "local"; }

std::optional<VeskAIProviderSpec> VeskAIModelCatalogDocument::provider(const std::string& id) const {
    for (const auto& entry : providers)
        if (sameIgnoringCase(entry.id, id)) return entry;
    return std::nullopt;
}

std::optional<VeskAIModelSpec> VeskAIModelCatalogDocument::model(const std::string& idOrAlias) const {
    const std::string query = platform::text::toLower(platform::text::trimmed(idOrAlias));
    if (query.empty()) return std::nullopt;
    if (lookupIndex_ && lookupIndex_->count == models.size()) {
        const auto found = lookupIndex_->firstModelByKey.find(query);
        if (found == lookupIndex_->firstModelByKey.end()) return std::nullopt;
        return models[found->second];
    }
    for (const auto& entry : models) {
        if (platform::text::toLower(entry.id) == query || platform::text::toLower(entry.apiModelId) == query)
            return entry;
        for (const auto& alias : entry.aliases)
            if (platform::text::toLower(alias) == query) return entry;
    }
    return std::nullopt;
}

std::vector<VeskAIModelSpec> VeskAIModelCatalogDocument::modelsMatching(
    const std::optional<std::string>& providerId, const std::optional<std::string>& deployment,
    const std::optional<std::string>& recommendedFor, bool requiringToolCalling, bool requiringVision) const {
    const auto applies = [](const std::optional<std::string>& filter) { return filter && !filter->empty(); };
    std::vector<VeskAIModelSpec> kept;
    for (const auto& entry : models) {
        if (applies(providerId) && !sameIgnoringCase(entry.providerId, *providerId)) continue;
        if (applies(deployment) && !sameIgnoringCase(entry.deployment, *deployment)) continue;
        if (applies(recommendedFor) && std::find(entry.recommendedFor.begin(), entry.recommendedFor.end(),
                                                 *recommendedFor) == entry.recommendedFor.end())
            continue;
        if (requiringToolCalling && !entry.capabilities.toolCalling) continue;
        if (requiringVision && !entry.capabilities.vision) continue;
        kept.push_back(entry);
    }
    return kept;
}

using std::int64_t;
using std::string;

#define PROVIDER_FIELDS(X)                                                                                             \
    X(id)                                                                                                              \
    X(name)                                                                                                            \
    X(shortName)                                                                                                       \
    X(deployment)                                                                                                      \
    X(apiFormat)                                                                                                       \
    X(defaultBaseUrl)                                                                                                  \
    X(chatPath)                                                                                                        \
    X(modelsPath)                                                                                                      \
    X(authType)                                                                                                        \
    X(authHeader)                                                                                                      \
    X(requiresApiKey)                                                                                                  \
    X(apiKeyPrefix) X(website) X(apiKeyUrl) X(docsUrl) X(status) X(accentColor) X(sortOrder) X(description)
VESK_AI_RECORD_JSON(VeskAIProviderSpec, PROVIDER_FIELDS)

#define DOCUMENT_FIELDS(X)                                                                                             \
    X(schemaVersion) X(catalogVersion) X(updatedAt) X(ttlSeconds) X(source) X(providers) X(models)

void to_json(platform::JSON& json, const VeskAIModelCatalogDocument& value) {
    json = platform::JSON::object();
    DOCUMENT_FIELDS(VESK_AI_PUT_FIELD)
}

void from_json(const platform::JSON& json, VeskAIModelCatalogDocument& value) {
    vesk::ai::coding::requireObject(json, "VeskAIModelCatalogDocument");
    VeskAIModelCatalogDocument decoded;
    DOCUMENT_FIELDS(VESK_AI_GET_FIELD)
    decoded.indexModels();
    value = std::move(decoded);
}

#define META_FIELDS(X) X(etag) X(lastSyncedAt) X(lastCheckedAt) X(sourceUrl) X(catalogVersion) X(origin)
VESK_AI_RECORD_JSON(VeskAIModelSyncMeta, META_FIELDS)
