#pragma once
// What the AI settings card decides without widgets: which rows the
// configured model marks as selected, the configuration a chosen row or
// provider tile writes, the quick picks, and the safety lines about where a
// key goes. Pure; any thread (the gateway address is read when asked).

#include <optional>
#include <string>
#include <vector>

#include "VeskKit/AI/VeskAIConfig.hpp"
#include "VeskKit/AI/VeskAIModelCatalogDocument.hpp"
#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

struct VeskAIQuickPicks {
    std::optional<VeskUnifiedModelRowItem> autoPick;
    std::optional<VeskUnifiedModelRowItem> fastPick;
    std::optional<VeskUnifiedModelRowItem> capablePick;
    std::optional<VeskUnifiedModelRowItem> localPick;
    // The name in the "Active" pill.
    std::string activeLabel;
};

namespace vesk::ai {

// The configured model, trimmed and lower-cased, against the row's API id,
// id or Ollama tag; the provider plays no part.
bool isRowSelected(const std::string& configuredModel, const VeskUnifiedModelRowItem& row);

// The configuration a chosen row writes. A catalog provider's base address is
// used only when it is https or http to a loopback host.
VeskAIConfig applyModelSelection(const VeskUnifiedModelRowItem& row, VeskAIProvider currentProvider,
                                 const VeskAIModelCatalogDocument& document);

// The first row whose id or API id equals a candidate (lower-cased), trying
// the candidates in order.
std::optional<VeskUnifiedModelRowItem> candidateRow(const std::vector<VeskUnifiedModelRowItem>& rows,
                                                    const std::vector<std::string>& candidates);
VeskAIQuickPicks quickPicks(const std::vector<VeskUnifiedModelRowItem>& rows, const std::string& configuredModel);

// The filter a provider tile moves the browser to.
VeskAIModelFilterCategory categoryForProvider(VeskAIProvider provider, bool hasDiscoveredLocalModels);

// https with a host, or http to a loopback host.
bool isSafeBaseURL(const std::string& url);
// The host an API key or token would be sent to; empty when the endpoint has none.
std::string endpointHost(const std::string& endpointURL);
// True when the provider sends a key or token and the endpoint is plain http
// to a host that is not loopback.
bool sendsSecretInClear(const VeskAIConfig& config);

} // namespace vesk::ai
