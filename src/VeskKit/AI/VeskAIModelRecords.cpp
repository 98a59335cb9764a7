/*
 * Answers questions about catalog records: which language's text to show, whether a model is free,
 * and how a local model fits the memory of a host. hostRamGB() measures this machine's memory, and
 * its result can be passed to ramFit(), which does no measuring itself. The rest defines the JSON
 * and reader conversions from field lists, with the model record last. No state is kept between
 * calls.
 */
#include "VeskKit/AI/VeskAIModelRecords.hpp"

#include <cmath>

#include <unistd.h>

#include "Platform/Text.hpp"
#include "VeskKit/AI/VeskAICatalogCoding.hpp"

namespace {

// Applies when localSpecs gives no minRamGb. With no recommended figure either, the thresholds
// become 8 and 8 * 1.5 = 12.
constexpr double kDefaultMinRamGB = 8.0;
// Used when recommendedRamGb is absent, and applied to the minimum actually in force: a stated
// minimum of 16 gives 16 * 1.5 = 24.
constexpr double kRecommendedOverMinimum = 1.5;
constexpr double kBytesPerGB = 1024.0 * 1024.0 * 1024.0;

// Picks the text or list for a language and falls back to the other one when it is empty. The
// result refers to one of the arguments, so a caller must copy it or keep the arguments alive;
// both resolved() methods copy it by returning a value.
template <typename T> const T& pick(VeskLanguage language, const T& tr, const T& en) {
    // Any language other than tr takes the en path below: with en empty and tr "Hızlı" the answer
    // is "Hızlı", and with both empty it is empty.
    if (language == VeskLanguage::tr) return tr.empty() ? en : tr;
    return en.empty() ? tr : en;
}

} // namespace

std::string VeskAILocalizedText::resolved(VeskLanguage language) const { return pick(language, tr, en); }

// The fallback is for the list as a whole: a tr list of one entry is returned as it is, even if en
// has five.
std::vector<std::string> VeskAILocalizedList::resolved(VeskLanguage language) const { return pick(language, tr, en); }

// Looks at the plain input and output prices alone; cached, cache-write and batch prices and
// freeTierAvailable do not count.
bool VeskAIModelPricing::isFree() const {
    // An absent price counts as zero, so a model with no prices at all is free, while input 0 with
    // output 0.5 is not.
    return (!inputPer1M || *inputPer1M == 0) && (!outputPer1M || *outputPer1M == 0);
}

// Letter case is ignored, so "Local" counts too. ramFit() depends on this to decide whether RAM
// matters at all.
bool VeskAIModelSpec::isLocal() const { return platform::text::toLower(deployment) == "local"; }

VeskAIRamFit VeskAIModelSpec::ramFit(double hostRamGB) const {
    // cloud is also the answer for a local model without localSpecs, so it does not prove that the
    // model runs remotely.
    if (!isLocal() || !localSpecs) return VeskAIRamFit::cloud;
    const double minimum = localSpecs->minRamGb.value_or(kDefaultMinRamGB);
    const double recommended = localSpecs->recommendedRamGb.value_or(minimum * kRecommendedOverMinimum);
    // The recommended figure is tested first; the other way round, a host with plenty of memory
    // would stop at tight.
    if (hostRamGB >= recommended) return VeskAIRamFit::comfortable;
    if (hostRamGB >= minimum) return VeskAIRamFit::tight;
    return VeskAIRamFit::exceeds;
}

// Total physical memory, not what is free at the moment. The system may count less than is
// installed: 15.6 against a recommended 16 and a minimum of 8 gives tight.
double vesk::hostRamGB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf() returns -1 when a value is not available; the 0 returned then makes ramFit()
    // answer exceeds for a local model with positive thresholds.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Converted to double before multiplying, as the product can overflow a 32-bit long: 4194304
    // pages of 4096 bytes are 2^34 bytes, which gives 16.
    return static_cast<double>(pages) * static_cast<double>(pageSize) / kBytesPerGB;
}

using std::int64_t;
using std::string;
using Strings = std::vector<std::string>;

// One list serves both the localized text and the localized list, since both have tr and en
// members.
#define LOCALIZED_FIELDS(X) X(tr) X(en)
// The records below follow the same pattern: the JSON form and the reader form take one shared
// list, so a member added to a record has to be added to its list once to appear in both.
VESK_AI_RECORD_JSON(VeskAILocalizedText, LOCALIZED_FIELDS)
VESK_AI_RECORD_PULL(VeskAILocalizedText, LOCALIZED_FIELDS)
VESK_AI_RECORD_JSON(VeskAILocalizedList, LOCALIZED_FIELDS)
VESK_AI_RECORD_PULL(VeskAILocalizedList, LOCALIZED_FIELDS)

#define MODALITY_FIELDS(X) X(input) X(output)
VESK_AI_RECORD_JSON(VeskAIModelModalities, MODALITY_FIELDS)
VESK_AI_RECORD_PULL(VeskAIModelModalities, MODALITY_FIELDS)

#define CAPABILITY_FIELDS(X)                                                                                           \
    X(toolCalling)                                                                                                     \
    X(parallelToolCalling)                                                                                             \
    X(vision)                                                                                                          \
    X(reasoning)                                                                                                       \
    X(structuredOutputs)                                                                                               \
    X(jsonMode)                                                                                                        \
    X(streaming)                                                                                                       \
    X(systemPrompt)                                                                                                    \
    X(promptCaching)                                                                                                   \
    X(webSearch)                                                                                                       \
    X(computerUse)                                                                                                     \
    X(codeExecution)                                                                                                   \
    X(pdfInput)                                                                                                        \
    X(audioInput)                                                                                                      \
    X(audioOutput)
VESK_AI_RECORD_JSON(VeskAIModelCapabilities, CAPABILITY_FIELDS)
VESK_AI_RECORD_PULL(VeskAIModelCapabilities, CAPABILITY_FIELDS)

#define PRICING_FIELDS(X)                                                                                              \
    X(currency)                                                                                                        \
    X(inputPer1M)                                                                                                      \
    X(outputPer1M) X(cachedInputPer1M) X(cacheWritePer1M) X(batchInputPer1M) X(batchOutputPer1M) X(freeTierAvailable)
VESK_AI_RECORD_JSON(VeskAIModelPricing, PRICING_FIELDS)
VESK_AI_RECORD_PULL(VeskAIModelPricing, PRICING_FIELDS)

#define PERFORMANCE_FIELDS(X)                                                                                          \
    X(speedTier)                                                                                                       \
    X(tokensPerSecEstimate)                                                                                            \
    X(ttftMsEstimate) X(qualityScore) X(codingScore) X(agenticScore) X(visionScore) X(reasoningScore)
VESK_AI_RECORD_JSON(VeskAIModelPerformance, PERFORMANCE_FIELDS)
VESK_AI_RECORD_PULL(VeskAIModelPerformance, PERFORMANCE_FIELDS)

#define LOCAL_SPEC_FIELDS(X)                                                                                           \
    X(parameterSizeB)                                                                                                  \
    X(activeParametersB)                                                                                               \
    X(architecture)                                                                                                    \
    X(quantizationDefault)                                                                                             \
    X(quantizations)                                                                                                   \
    X(minRamGb)                                                                                                        \
    X(recommendedRamGb)                                                                                                \
    X(diskSizeGb) X(kvCacheMbPer4k) X(appleSiliconOptimized) X(ollamaTag) X(lmStudioId) X(mlxRepo) X(huggingFaceRepo)
VESK_AI_RECORD_JSON(VeskAILocalModelSpecs, LOCAL_SPEC_FIELDS)
VESK_AI_RECORD_PULL(VeskAILocalModelSpecs, LOCAL_SPEC_FIELDS)

#define MODEL_FIELDS(X)                                                                                                \
    X(id)                                                                                                              \
    X(providerId)                                                                                                      \
    X(apiModelId)                                                                                                      \
    X(aliases)                                                                                                         \
    X(displayName)                                                                                                     \
    X(family)                                                                                                          \
    X(vendor)                                                                                                          \
    X(tier)                                                                                                            \
    X(deployment)                                                                                                      \
    X(status)                                                                                                          \
    X(releaseDate)                                                                                                     \
    X(knowledgeCutoff)                                                                                                 \
    X(license)                                                                                                         \
    X(contextWindow)                                                                                                   \
    X(maxOutputTokens)                                                                                                 \
    X(defaultMaxOutputTokens)                                                                                          \
    X(defaultTemperature)                                                                                              \
    X(supportsTemperature)                                                                                             \
    X(usesMaxCompletionTokens)                                                                                         \
    X(modalities)                                                                                                      \
    X(capabilities)                                                                                                    \
    X(reasoningEffortLevels)                                                                                           \
    X(pricing)                                                                                                         \
    X(performance) X(localSpecs) X(recommendedFor) X(tags) X(sortOrder) X(summary) X(strengths) X(limitations)
VESK_AI_RECORD_JSON(VeskAIModelSpec, MODEL_FIELDS)
VESK_AI_RECORD_PULL(VeskAIModelSpec, MODEL_FIELDS)
