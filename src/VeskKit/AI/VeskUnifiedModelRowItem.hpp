#pragma once
// One row of the model browser (a managed gateway model, a catalog model or
// a model found on a local server), the browser's filter categories and the
// row filter. Values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/EnumTable.hpp"
#include "VeskKit/AI/VeskAIModelRecords.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class VeskAIModelFilterCategory { all, tavrel, cloud, local, installed, reasoning, vision };

template <> struct platform::RawValueTable<VeskAIModelFilterCategory> {
    static constexpr EnumRawValues<VeskAIModelFilterCategory, 7> table{{{
        {VeskAIModelFilterCategory::all, "all"},
        {VeskAIModelFilterCategory::tavrel, "tavrel"},
        {VeskAIModelFilterCategory::cloud, "cloud"},
        {VeskAIModelFilterCategory::local, "local"},
        {VeskAIModelFilterCategory::installed, "installed"},
        {VeskAIModelFilterCategory::reasoning, "reasoning"},
        {VeskAIModelFilterCategory::vision, "vision"},
    }}};
};

struct VeskUnifiedModelRowItem {
    std::string id;
    std::string apiModelId;
    std::string displayName;
    std::string providerId;
    std::string vendor;
    bool isTavrelManaged = false;
    bool isManagedAutoRouter = false;
    bool isLocal = false;
    bool isInstalledLocally = false;
    std::int64_t contextWindow = 0;
    std::optional<VeskAIModelPricing> pricing;
    std::optional<double> minRamGb;
    std::optional<double> recommendedRamGb;
    std::optional<std::int64_t> localSizeBytes;
    VeskAIRamFit ramFit = VeskAIRamFit::cloud;
    bool supportsVision = false;
    bool supportsReasoning = false;
    bool supportsTools = false;
    std::string summaryText;
    std::vector<std::string> tags;
    std::int64_t sortPriority = 0;
    std::optional<std::string> ollamaTag;

    // The category gate, then the trimmed, lower-cased query as a plain
    // substring of the name, identifiers, vendor, summary or a tag.
    bool matches(VeskAIModelFilterCategory category, std::string_view query) const;
    bool operator==(const VeskUnifiedModelRowItem&) const = default;
};

namespace vesk::ai {
// The chip title; the brand category keeps its name in every language.
std::string title(VeskAIModelFilterCategory category, VeskLanguage language);
bool admits(VeskAIModelFilterCategory category, const VeskUnifiedModelRowItem& row);
// Root-locale lower case with a fast path for ASCII text.
std::string lowerCased(std::string_view text);
} // namespace vesk::ai
