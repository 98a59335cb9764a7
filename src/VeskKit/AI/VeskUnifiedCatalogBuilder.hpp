#pragma once
// Merges the managed gateway models, the models found on local servers that
// the catalog does not know, and the catalog's own models into the one
// ordered list of the model browser. One pass over each input (hash maps and
// a hash set), then a stable sort by priority and, within a priority, by
// display name (case-insensitive collation of the system locale). Any thread.

#include <optional>
#include <vector>

#include "VeskKit/AI/VeskAIModelCatalogDocument.hpp"
#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

class VeskUnifiedCatalogBuilder {
public:
    VeskUnifiedCatalogBuilder() = delete;

    // `hostRamGB` defaults to this machine's physical memory.
    static std::vector<VeskUnifiedModelRowItem>
    buildRows(const VeskAIModelCatalogDocument& document,
              const std::vector<VeskAIDiscoveredLocalModel>& discoveredLocal, VeskLanguage language,
              std::optional<double> hostRamGB = std::nullopt);
};
