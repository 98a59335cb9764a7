#pragma once
// Owns the current AI model catalog: the last accepted download kept in the
// cache folder, else the kit's fallback document, else a minimal document.
// Refreshes it from the remote catalog location when stale (conditional on
// the last entity tag) and finds the models of local Ollama and LM Studio
// servers. Nothing throws: every failure keeps the copy already held.
// Thread-safe; the calls block on files and the network, so run them off the
// GUI thread. State is locked only between requests, so calls overlap.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CurlHTTPClient.hpp"
#include "VeskKit/AI/VeskAIModelCatalogDocument.hpp"

struct VeskAIModelCatalogCurrent {
    VeskAIModelCatalogDocument document;
    VeskAIModelSyncMeta meta;
};

struct VeskAIModelCatalogSyncResult {
    VeskAIModelCatalogDocument document;
    VeskAIModelSyncMeta meta;
    bool updated = false;
};

// What the catalog store needs of a registry; tests fake it.
class VeskAIModelCatalogSource {
public:
    virtual ~VeskAIModelCatalogSource() = default;
    virtual VeskAIModelCatalogCurrent loadCurrent() = 0;
    virtual VeskAIModelCatalogSyncResult syncIfNeeded(bool force) = 0;
    virtual std::vector<VeskAIDiscoveredLocalModel> discoverLocalModels(const std::string& ollamaBaseURL,
                                                                        const std::string& lmStudioBaseURL) = 0;
};

class VeskAIModelRegistry final : public VeskAIModelCatalogSource {
public:
    static constexpr std::string_view defaultCatalogURL = "https://tavrel.com/api/v1/ai/models.json";
    static constexpr std::string_view catalogURLDefaultsKey = "com.tavrel.aiModelsURL";
    static constexpr std::string_view catalogURLEnvironmentVariable = "TAVREL_AI_MODELS_URL";
    static constexpr std::string_view defaultOllamaBaseURL = "http://127.0.0.1:11434";
    static constexpr std::string_view defaultLMStudioBaseURL = "http://127.0.0.1:1234/v1";

    // Without a folder: $XDG_DATA_HOME/Tavrel/AI. Creates nothing, reads nothing.
    explicit VeskAIModelRegistry(std::optional<std::filesystem::path> cacheDirectory = std::nullopt,
                                 std::optional<std::string> remoteURLOverride = std::nullopt,
                                 platform::CurlHTTPClient session = {});

    static VeskAIModelRegistry& shared();

    // First non-blank of the override, TAVREL_AI_MODELS_URL and the user
    // default, trimmed; else the default location.
    static std::string resolvedCatalogURL(const std::optional<std::string>& override);
    // The kit resource "ai-models-default.json", else the minimal document.
    static VeskAIModelCatalogDocument loadBundledFallback();

    std::filesystem::path modelsFileURL() const { return cacheDirectory_ / "models.json"; }
    std::filesystem::path metaFileURL() const { return cacheDirectory_ / "sync-meta.json"; }

    VeskAIModelCatalogCurrent loadCurrent() override;
    VeskAIModelCatalogSyncResult syncIfNeeded(bool force) override;
    // Ollama's models, then LM Studio's; about 1.4 s at most per silent server.
    std::vector<VeskAIDiscoveredLocalModel> discoverLocalModels(const std::string& ollamaBaseURL,
                                                                const std::string& lmStudioBaseURL) override;

private:
    VeskAIModelCatalogCurrent loadCurrentLocked();
    void persistMeta(const VeskAIModelSyncMeta& meta) const;
    void persistAtomic(std::string_view data, const std::filesystem::path& target) const;

    std::filesystem::path cacheDirectory_;
    std::optional<std::string> remoteURLOverride_;
    platform::CurlHTTPClient session_;
    std::mutex mutex_;
    std::optional<VeskAIModelCatalogDocument> inMemoryDocument_;
    std::optional<VeskAIModelSyncMeta> inMemoryMeta_;
};
