/*
 * Implements the catalog's lookups and its JSON conversions. Text enters through decode(), which
 * pulls it into a new document, while an existing JSON value goes through from_json(); both build
 * the lookup index before the result is handed over, and model() then answers by hash instead of
 * scanning. Index keys and queries are both lower-cased, and the first model in catalog order wins
 * a shared key, so index and scan agree. The field lists near the end drive the conversions; the
 * index is in none of them and is rebuilt on decoding.
 */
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

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The query trimmed and lower-cased as platform::text does it, into `buffer`,
// which is reused: ASCII text (the usual query) takes a path that allocates
// nothing once the buffer is big enough and calls no Unicode library.
std::string_view lookupKey(std::string_view query, std::string& buffer) {
    // Non-ASCII text takes the slower path, since its case and space rules go beyond the byte loop
    // below.
    if (!isASCII(query)) {
        buffer = platform::text::toLower(platform::text::trimmed(query));
        return buffer;
    }
    // The ASCII characters with the Unicode White_Space property.
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const auto first = query.find_first_not_of(kSpace);
    // Nothing but spaces, or an empty query: the empty view tells model() to stop.
    if (first == std::string_view::npos) return {};
    // "  Foo-7B " has its first kept character at 2 and its last at 7, so 7 - 2 + 1 = 6 characters
    // remain: "Foo-7B".
    query = query.substr(first, query.find_last_not_of(kSpace) - first + 1);
    buffer.assign(query);
    for (char& c : buffer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return buffer;
}

struct VeskAIModelCatalogDocument::LookupIndex {
    // is_transparent here and in std::equal_to<> lets find() take a string_view without building a
    // std::string key.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    // How many models it was built over; a list of another length is scanned.
    std::size_t count = 0;
    // Holds positions, not pointers: a copied document shares this index but has its own models
    // vector.
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> firstModelByKey;
};

// Leaves out lookupIndex_, which is derived from models, so an indexed document equals the same
// one without an index. A new data field has to be added here by hand.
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
        // emplace() keeps an existing entry, so when two models share a key, say an alias of the
        // first that is also the id of the third, the earlier model keeps it.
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

const VeskAIModelSpec* VeskAIModelCatalogDocument::model(std::string_view idOrAlias) const {
    // One buffer per thread lets concurrent readers share a document without a lock, and repeated
    // lookups reuse its memory.
    thread_local std::string buffer;
    const std::string_view query = lookupKey(idOrAlias, buffer);
    // An empty query must not reach the search, where it would match a model with an empty API
    // model id or alias.
    if (query.empty()) return nullptr;
    // The count notices a changed number of models only. With 40 indexed and 41 present the lookup
    // scans; an entry replaced in place keeps the count and needs indexModels() again.
    if (lookupIndex_ && lookupIndex_->count == models.size()) {
        const auto found = lookupIndex_->firstModelByKey.find(query);
        return found == lookupIndex_->firstModelByKey.end() ? nullptr : &models[found->second];
    }
    for (const auto& entry : models) {
        if (platform::text::toLower(entry.id) == query || platform::text::toLower(entry.apiModelId) == query)
            return &entry;
        for (const auto& alias : entry.aliases)
            if (platform::text::toLower(alias) == query) return &entry;
    }
    return nullptr;
}

std::vector<VeskAIModelSpec> VeskAIModelCatalogDocument::modelsMatching(
    const std::optional<std::string>& providerId, const std::optional<std::string>& deployment,
    const std::optional<std::string>& recommendedFor, bool requiringToolCalling, bool requiringVision) const {
    const auto applies = [](const std::optional<std::string>& filter) { return filter && !filter->empty(); };
    std::vector<VeskAIModelSpec> kept;
    // The filters add up: a model must pass each one that is set, and those that do are copied in
    // catalog order.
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

// The macro passed as X is expanded once per field, so a member missing here is missing from both
// the JSON and the reader form.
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
VESK_AI_RECORD_PULL(VeskAIProviderSpec, PROVIDER_FIELDS)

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

void pull_json(VeskAICatalogReader& reader, VeskAIModelCatalogDocument& value) {
    // Filled aside and moved in last, so a decoding error leaves value as it was; indexing comes
    // before the move, so the caller receives the document ready for lookups.
    VeskAIModelCatalogDocument decoded;
    VESK_AI_PULL_MEMBERS(VeskAIModelCatalogDocument, DOCUMENT_FIELDS)
    decoded.indexModels();
    value = std::move(decoded);
}

VeskAIModelCatalogDocument VeskAIModelCatalogDocument::decode(std::string_view text) {
    VeskAICatalogReader reader(text);
    VeskAIModelCatalogDocument document;
    pull_json(reader, document);
    return document;
}

#define META_FIELDS(X) X(etag) X(lastSyncedAt) X(lastCheckedAt) X(sourceUrl) X(catalogVersion) X(origin)
VESK_AI_RECORD_JSON(VeskAIModelSyncMeta, META_FIELDS)
