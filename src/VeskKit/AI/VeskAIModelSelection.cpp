/*
 * Decides which rows the configured model marks and what configuration a picked row writes. Id and
 * model comparisons run on lowerCased text, so letter case does not matter. applyModelSelection
 * checks a catalog provider's base address with isSafeBaseURL before using it, while quickPicks
 * combines one CandidateIndex with isRowSelected. Nothing is remembered between calls.
 */
#include "VeskKit/AI/VeskAIModelSelection.hpp"

#include <QUrl>

#include "Platform/CurlHTTPClient.hpp"
#include "Platform/Text.hpp"

namespace {

using Row = VeskUnifiedModelRowItem;
using vesk::ai::lowerCased;

// Stands in for a local row that is not Ollama's when the catalog gives no usable provider
// address.
constexpr const char* kLMStudioBase = "http://127.0.0.1:1234/v1";
constexpr const char* kLMStudioChatPath = "/chat/completions";
constexpr const char* kOpenAICompatibleFormat = "openai-compatible";
constexpr const char* kAutoLabel = "Tavrel Auto";

// Trims slashes at both ends and keeps inner ones: "api/v1//" becomes "api/v1", and a text of
// slashes alone becomes empty. Chat paths are appended directly, so they must bring their own
// leading slash.
std::string stripSlashes(const std::string& base) {
    std::size_t begin = 0, end = base.size();
    while (begin < end && base[begin] == '/') ++begin;
    while (end > begin && base[end - 1] == '/') --end;
    return base.substr(begin, end - begin);
}

// The rows' ids and API ids lower-cased once, for several candidate searches.
class CandidateIndex {
public:
    explicit CandidateIndex(const std::vector<Row>& rows) : rows_(rows) {
        keys_.reserve(rows.size());
        for (const Row& row : rows) keys_.emplace_back(lowerCased(row.id), lowerCased(row.apiModelId));
    }
    // The first row (list order) matching the first candidate that matches any.
    std::optional<Row> find(const std::vector<std::string>& candidates) const {
        // Candidates are the outer loop, so their order beats list order: for candidates a, b and
        // rows b, a the result is row a.
        for (const std::string& candidate : candidates) {
            const std::string wanted = lowerCased(candidate);
            for (std::size_t i = 0; i < keys_.size(); ++i)
                if (keys_[i].first == wanted || keys_[i].second == wanted) return rows_[i];
        }
        return std::nullopt;
    }

private:
    // A reference, not a copy: the vector must outlive the index and stay unchanged, because
    // keys_[i] describes rows_[i].
    const std::vector<Row>& rows_;
    std::vector<std::pair<std::string, std::string>> keys_;
};

VeskAIConfig gatewayConfig(std::string model) {
    return VeskAIConfig::make(VeskAIProvider::tavrelCredits, std::nullopt, std::move(model));
}

} // namespace

namespace vesk::ai {

bool isRowSelected(const std::string& configuredModel, const Row& row) {
    // Only the configured text is trimmed; the row's own ids are compared with their spaces as
    // they are.
    const std::string model = lowerCased(platform::text::trimmed(configuredModel));
    if (model == lowerCased(row.apiModelId) || model == lowerCased(row.id)) return true;
    return row.ollamaTag && model == lowerCased(*row.ollamaTag);
}

// The order of the cases matters: managed rows come first, and local rows are settled before
// currentProvider is looked at, so picking a local model never writes a gateway configuration
// unless the row is managed.
VeskAIConfig applyModelSelection(const Row& row, VeskAIProvider currentProvider,
                                 const VeskAIModelCatalogDocument& document) {
    if (row.isTavrelManaged) return gatewayConfig(row.apiModelId);
    std::optional<VeskAIProviderSpec> provider = document.provider(row.providerId);
    // A provider with a refused address is treated as unknown: a local row then falls back to the
    // LM Studio address, a cloud row to a configuration without an explicit endpoint.
    if (provider && !isSafeBaseURL(stripSlashes(provider->defaultBaseUrl))) provider.reset();
    if (row.isLocal) {
        if (lowerCased(row.providerId) == "ollama")
            return VeskAIConfig::make(VeskAIProvider::ollamaLocal, std::nullopt,
                                      row.ollamaTag.value_or(row.apiModelId));
        const std::string endpoint = provider ? stripSlashes(provider->defaultBaseUrl) + provider->chatPath
                                              : stripSlashes(kLMStudioBase) + kLMStudioChatPath;
        return VeskAIConfig::make(VeskAIProvider::openAI, endpoint, row.apiModelId);
    }
    // Through the gateway a catalog model is named by the row's id; the direct cases below use the
    // API id.
    if (currentProvider == VeskAIProvider::tavrelCredits) return gatewayConfig(row.id);
    if (provider && provider->apiFormat == kOpenAICompatibleFormat)
        return VeskAIConfig::make(VeskAIProvider::openAI, stripSlashes(provider->defaultBaseUrl) + provider->chatPath,
                                  row.apiModelId);
    return VeskAIConfig::make(VeskAIProvider::openAI, std::nullopt, row.apiModelId);
}

std::optional<Row> candidateRow(const std::vector<Row>& rows, const std::vector<std::string>& candidates) {
    return CandidateIndex(rows).find(candidates);
}

VeskAIQuickPicks quickPicks(const std::vector<Row>& rows, const std::string& configuredModel) {
    VeskAIQuickPicks picks;
    // One index serves all the searches below, so the ids are lower-cased once.
    const CandidateIndex index(rows);
    for (const Row& row : rows)
        if (row.isLocal && row.isInstalledLocally) {
            picks.localPick = row;
            break;
        }
    // Reached only when no local row is installed; the pick is then a suggestion that may still
    // need a download.
    if (!picks.localPick) picks.localPick = index.find({"ollama/qwen3:8b", "ollama/llama3.2", "ollama/gemma3:12b"});
    for (const Row& row : rows)
        if (isRowSelected(configuredModel, row)) {
            picks.activeLabel = row.displayName;
            break;
        }
    if (picks.activeLabel.empty()) picks.activeLabel = configuredModel.empty() ? kAutoLabel : configuredModel;
    // Without a Tavrel Auto row this falls back to the first candidate of fastPick, so both picks
    // can be the same row. A search without a match leaves its pick empty.
    picks.autoPick = index.find({"tavrel/tavrel-auto", "tavrel-auto", "openai/gpt-5-mini"});
    picks.fastPick = index.find({"openai/gpt-5-mini", "google/gemini-2.5-flash"});
    picks.capablePick = index.find({"anthropic/claude-sonnet-4-5", "openai/gpt-5", "google/gemini-2.5-pro"});
    return picks;
}

VeskAIModelFilterCategory categoryForProvider(VeskAIProvider provider, bool hasDiscoveredLocalModels) {
    switch (provider) {
    case VeskAIProvider::openAI: return VeskAIModelFilterCategory::cloud;
    case VeskAIProvider::tavrelCredits: return VeskAIModelFilterCategory::tavrel;
    case VeskAIProvider::ollamaLocal:
        return hasDiscoveredLocalModels ? VeskAIModelFilterCategory::installed : VeskAIModelFilterCategory::local;
    }
    return VeskAIModelFilterCategory::all;
}

bool isSafeBaseURL(const std::string& url) { return platform::CurlHTTPClient::isAllowedURL(url); }

std::string endpointHost(const std::string& endpointURL) {
    const QUrl url(QString::fromStdString(platform::text::trimmed(endpointURL)));
    return url.host().toStdString();
}

bool sendsSecretInClear(const VeskAIConfig& config) {
    if (config.provider == VeskAIProvider::ollamaLocal) return false;
    const QUrl url(QString::fromStdString(platform::text::trimmed(config.endpointURL)));
    // Endpoints with another scheme or none, including an empty endpoint, give false here; only
    // http goes on to the loopback test.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return false;
    return !platform::CurlHTTPClient::isLoopbackHost(url.host().toStdString());
}

} // namespace vesk::ai
