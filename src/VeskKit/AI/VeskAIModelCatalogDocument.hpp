#pragma once
// The AI model catalog document with its provider entries and lookups, the
// sync metadata kept beside its cached copy, and the models found on local
// AI servers. Plain values; JSON keys equal the field names. Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/AI/VeskAIModelRecords.hpp"

struct VeskAIProviderSpec {
    std::string id;
    std::string name;
    std::string shortName;
    std::string deployment;
    std::string apiFormat;
    std::string defaultBaseUrl;
    std::string chatPath;
    std::string modelsPath;
    std::string authType;
    std::string authHeader;
    bool requiresApiKey = false;
    std::string apiKeyPrefix;
    std::string website;
    std::string apiKeyUrl;
    std::string docsUrl;
    std::string status;
    std::string accentColor;
    std::int64_t sortOrder = 0;
    VeskAILocalizedText description;

    bool isLocal() const;
    bool operator==(const VeskAIProviderSpec&) const = default;
};

struct VeskAIModelCatalogDocument {
    std::int64_t schemaVersion = 0;
    std::string catalogVersion;
    std::string updatedAt;
    std::int64_t ttlSeconds = 0;
    std::string source;
    std::vector<VeskAIProviderSpec> providers;
    std::vector<VeskAIModelSpec> models;

    // First provider whose id equals `id` ignoring letter case; nothing is trimmed.
    std::optional<VeskAIProviderSpec> provider(const std::string& id) const;
    // The query trimmed and lower-cased against each model's id, API model id
    // and aliases (lower-cased), in catalog order. The record lives in
    // `models`: valid while the document does and its models are unchanged.
    const VeskAIModelSpec* model(std::string_view idOrAlias) const;
    // The catalog filter (a member function cannot share the list's name).
    // Absent or empty texts do not filter; recommendedFor matches exactly.
    std::vector<VeskAIModelSpec> modelsMatching(const std::optional<std::string>& providerId,
                                                const std::optional<std::string>& deployment,
                                                const std::optional<std::string>& recommendedFor,
                                                bool requiringToolCalling, bool requiringVision) const;
    bool operator==(const VeskAIModelCatalogDocument& other) const;

    // Decodes catalog text straight into the records (no JSON value in
    // between) and indexes it; the rules are those of from_json. Throws
    // platform::JSONError.
    static VeskAIModelCatalogDocument decode(std::string_view text);

    // Indexes the lookup keys of `models` for model(idOrAlias:); decoding does
    // it, and copies share it. The models are read-only from then on (call
    // again after changing them); a document without an index scans.
    void indexModels();

private:
    struct LookupIndex;
    std::shared_ptr<const LookupIndex> lookupIndex_;
};

enum class VeskAICatalogOrigin { remote, localCache, bundled };

template <> struct platform::RawValueTable<VeskAICatalogOrigin> {
    static constexpr EnumRawValues<VeskAICatalogOrigin, 3> table{{{
        {VeskAICatalogOrigin::remote, "remote"},
        {VeskAICatalogOrigin::localCache, "localCache"},
        {VeskAICatalogOrigin::bundled, "bundled"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(VeskAICatalogOrigin)

struct VeskAIModelSyncMeta {
    std::optional<std::string> etag;
    std::optional<std::string> lastSyncedAt;
    std::optional<std::string> lastCheckedAt;
    std::string sourceUrl;
    std::optional<std::string> catalogVersion;
    VeskAICatalogOrigin origin = VeskAICatalogOrigin::bundled;
    bool operator==(const VeskAIModelSyncMeta&) const = default;
};

struct VeskAIDiscoveredLocalModel {
    std::string id;
    std::string providerId;
    std::string apiModelId;
    std::string displayName;
    std::optional<std::int64_t> sizeBytes;
    std::optional<VeskAIModelSpec> catalogMatch;
    bool operator==(const VeskAIDiscoveredLocalModel&) const = default;
};

void to_json(platform::JSON& json, const VeskAIProviderSpec& value);
void from_json(const platform::JSON& json, VeskAIProviderSpec& value);
void to_json(platform::JSON& json, const VeskAIModelCatalogDocument& value);
void from_json(const platform::JSON& json, VeskAIModelCatalogDocument& value);
void pull_json(VeskAICatalogReader& reader, VeskAIProviderSpec& value);
void pull_json(VeskAICatalogReader& reader, VeskAIModelCatalogDocument& value);
void to_json(platform::JSON& json, const VeskAIModelSyncMeta& value);
void from_json(const platform::JSON& json, VeskAIModelSyncMeta& value);
