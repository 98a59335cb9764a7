/*
 * Defines the value types that carry one catalog entry from JSON text to the code that shows or
 * picks a model. VeskAIModelSpec is the root and holds the other records by value, so copying one
 * copies the whole entry and shares nothing. Each record can be written to a JSON tree, read back
 * from one, or read directly from catalog text through a reader. The two reading routes have to
 * accept the same input and give equal values. Equality is memberwise throughout, so a newly added
 * field takes part in comparisons without further work.
 */
#pragma once
// One model of the AI model catalog with its sub-records: limits, modalities,
// capabilities, prices, performance estimates, local-run needs and texts in
// English and Turkish. Plain values; JSON keys equal the field names;
// required keys have no defaults, optional ones are left out when absent.
// Decoding throws platform::JSONError. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

// A forward declaration is enough because the reader is only passed by reference here, which keeps
// its header out of every user of the records.
class VeskAICatalogReader;

// Turkish is declared before English, so positional initialisation takes {tr, en}. The label
// helper veskText takes the English text first, which makes the two easy to swap.
struct VeskAILocalizedText {
    std::string tr;
    std::string en;

    // The language's text, or the other one when it is empty.
    std::string resolved(VeskLanguage language) const;
    bool operator==(const VeskAILocalizedText&) const = default;
};

struct VeskAILocalizedList {
    std::vector<std::string> tr;
    std::vector<std::string> en;

    // Returns a list of its own, so the result stays valid after the record is gone.
    std::vector<std::string> resolved(VeskLanguage language) const;
    bool operator==(const VeskAILocalizedList&) const = default;
};

struct VeskAIModelModalities {
    std::vector<std::string> input;
    std::vector<std::string> output;
    bool operator==(const VeskAIModelModalities&) const = default;
};

// A default-constructed value claims no capability at all, so a flag is true only after something
// has set it.
struct VeskAIModelCapabilities {
    bool toolCalling = false;
    bool parallelToolCalling = false;
    bool vision = false;
    bool reasoning = false;
    bool structuredOutputs = false;
    bool jsonMode = false;
    bool streaming = false;
    bool systemPrompt = false;
    bool promptCaching = false;
    bool webSearch = false;
    bool computerUse = false;
    bool codeExecution = false;
    bool pdfInput = false;
    bool audioInput = false;
    bool audioOutput = false;
    bool operator==(const VeskAIModelCapabilities&) const = default;
};

// An absent price and a price of 0 are different values and compare unequal. Prices are per
// million tokens: with inputPer1M at 0.35, 200,000 input tokens cost 0.07 in the given currency.
struct VeskAIModelPricing {
    std::string currency;
    std::optional<double> inputPer1M;
    std::optional<double> outputPer1M;
    std::optional<double> cachedInputPer1M;
    std::optional<double> cacheWritePer1M;
    std::optional<double> batchInputPer1M;
    std::optional<double> batchOutputPer1M;
    bool freeTierAvailable = false;

    // No input and no output price, or both zero.
    bool isFree() const;
    bool operator==(const VeskAIModelPricing&) const = default;
};

// Only the speed tier is a plain value. An estimate or score without a value means nothing is
// stated, which must not be read as a score of 0.
struct VeskAIModelPerformance {
    std::string speedTier;
    std::optional<std::int64_t> tokensPerSecEstimate;
    std::optional<std::int64_t> ttftMsEstimate;
    std::optional<std::int64_t> qualityScore;
    std::optional<std::int64_t> codingScore;
    std::optional<std::int64_t> agenticScore;
    std::optional<std::int64_t> visionScore;
    std::optional<std::int64_t> reasoningScore;
    bool operator==(const VeskAIModelPerformance&) const = default;
};

struct VeskAILocalModelSpecs {
    std::optional<double> parameterSizeB;
    std::optional<double> activeParametersB;
    std::optional<std::string> architecture;
    std::optional<std::string> quantizationDefault;
    // The list itself is optional, so an absent list and an empty one are distinct and compare
    // unequal.
    std::optional<std::vector<std::string>> quantizations;
    std::optional<double> minRamGb;
    std::optional<double> recommendedRamGb;
    std::optional<double> diskSizeGb;
    std::optional<std::int64_t> kvCacheMbPer4k;
    std::optional<bool> appleSiliconOptimized;
    std::optional<std::string> ollamaTag;
    std::optional<std::string> lmStudioId;
    std::optional<std::string> mlxRepo;
    std::optional<std::string> huggingFaceRepo;
    bool operator==(const VeskAILocalModelSpecs&) const = default;
};

// A new enumerator also needs a row and a higher count in the table below, and a case in the tint
// switch of the row labels.
enum class VeskAIRamFit { comfortable, tight, exceeds, cloud };

// Pairs each enumerator with its text explicitly, so reordering the enum does not change the
// strings. The specialisation has to be visible before the first use that would instantiate the
// general template for this enum.
template <> struct platform::RawValueTable<VeskAIRamFit> {
    static constexpr EnumRawValues<VeskAIRamFit, 4> table{{{
        {VeskAIRamFit::comfortable, "comfortable"},
        {VeskAIRamFit::tight, "tight"},
        {VeskAIRamFit::exceeds, "exceeds"},
        {VeskAIRamFit::cloud, "cloud"},
    }}};
};

// The optional sub-records tell "nothing stated" apart from "stated as zero"; the price label, for
// instance, treats missing pricing differently from zero prices. ramFit expects the unit that
// vesk::hostRamGB returns: 17,179,869,184 bytes × 2^-30 is 16.
struct VeskAIModelSpec {
    std::string id;
    std::string providerId;
    std::string apiModelId;
    std::vector<std::string> aliases;
    std::string displayName;
    std::string family;
    std::string vendor;
    std::string tier;
    std::string deployment;
    std::string status;
    std::optional<std::string> releaseDate;
    std::optional<std::string> knowledgeCutoff;
    std::optional<std::string> license;
    // The zeros here and below only give a default-constructed record defined contents; they are
    // not fallbacks for keys missing from the JSON.
    std::int64_t contextWindow = 0;
    std::int64_t maxOutputTokens = 0;
    std::int64_t defaultMaxOutputTokens = 0;
    double defaultTemperature = 0;
    bool supportsTemperature = false;
    bool usesMaxCompletionTokens = false;
    VeskAIModelModalities modalities;
    VeskAIModelCapabilities capabilities;
    std::vector<std::string> reasoningEffortLevels;
    std::optional<VeskAIModelPricing> pricing;
    std::optional<VeskAIModelPerformance> performance;
    std::optional<VeskAILocalModelSpecs> localSpecs;
    std::vector<std::string> recommendedFor;
    std::vector<std::string> tags;
    std::int64_t sortOrder = 0;
    VeskAILocalizedText summary;
    VeskAILocalizedList strengths;
    VeskAILocalizedList limitations;

    // "local" in any letter case, untrimmed.
    bool isLocal() const;
    // How the model fits `hostRamGB` gigabytes (bytes × 2^-30) of memory.
    VeskAIRamFit ramFit(double hostRamGB) const;
    bool operator==(const VeskAIModelSpec&) const = default;
};

// These functions live in the same namespace as the records because the JSON library finds them by
// argument-dependent lookup. A record moved into another namespace has to take its functions
// along.
void to_json(platform::JSON& json, const VeskAILocalizedText& value);
void from_json(const platform::JSON& json, VeskAILocalizedText& value);
void to_json(platform::JSON& json, const VeskAILocalizedList& value);
void from_json(const platform::JSON& json, VeskAILocalizedList& value);
void to_json(platform::JSON& json, const VeskAIModelModalities& value);
void from_json(const platform::JSON& json, VeskAIModelModalities& value);
void to_json(platform::JSON& json, const VeskAIModelCapabilities& value);
void from_json(const platform::JSON& json, VeskAIModelCapabilities& value);
void to_json(platform::JSON& json, const VeskAIModelPricing& value);
void from_json(const platform::JSON& json, VeskAIModelPricing& value);
void to_json(platform::JSON& json, const VeskAIModelPerformance& value);
void from_json(const platform::JSON& json, VeskAIModelPerformance& value);
void to_json(platform::JSON& json, const VeskAILocalModelSpecs& value);
void from_json(const platform::JSON& json, VeskAILocalModelSpecs& value);
void to_json(platform::JSON& json, const VeskAIModelSpec& value);
void from_json(const platform::JSON& json, VeskAIModelSpec& value);
// The same decodings straight from catalog text (see VeskAICatalogReader).
void pull_json(VeskAICatalogReader& reader, VeskAILocalizedText& value);
// A field added to a record has to be handled in its to_json, from_json and pull_json alike, or
// the routes stop agreeing.
void pull_json(VeskAICatalogReader& reader, VeskAILocalizedList& value);
void pull_json(VeskAICatalogReader& reader, VeskAIModelModalities& value);
void pull_json(VeskAICatalogReader& reader, VeskAIModelCapabilities& value);
void pull_json(VeskAICatalogReader& reader, VeskAIModelPricing& value);
void pull_json(VeskAICatalogReader& reader, VeskAIModelPerformance& value);
void pull_json(VeskAICatalogReader& reader, VeskAILocalModelSpecs& value);
void pull_json(VeskAICatalogReader& reader, VeskAIModelSpec& value);

namespace vesk {
// The host's physical memory in gigabytes (bytes × 2^-30), from sysconf.
double hostRamGB();
} // namespace vesk
