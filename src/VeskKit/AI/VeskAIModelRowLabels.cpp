/*
 * Turns the facts of a model row into short tinted texts for price, memory and capability. Each
 * function tests its cases in a fixed order and returns at the first match, so the order of the
 * tests is part of the result. Nothing is stored between calls; the language is passed in where a
 * text is translated.
 */
#include "VeskKit/AI/VeskAIModelRowLabels.hpp"

#include <cmath>

#include "Platform/Numbers.hpp"
#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Inclusive upper bounds, tested in rising order: an input price of 0.35 is still "Very
// Economical", 1.25 "Economical" and 4 "Standard", while 4.01 is "Premium".
constexpr double kVeryEconomicalInputPrice = 0.35;
constexpr double kEconomicalInputPrice = 1.25;
constexpr double kStandardInputPrice = 4;

bool absentOrZero(const std::optional<double>& price) { return !price || *price == 0; }

// Without a default case, compilers can warn when a new enumerator is not handled; the final
// return covers values outside the enum.
VeskLabelTint fitTint(VeskAIRamFit fit) {
    switch (fit) {
    case VeskAIRamFit::comfortable: return VeskLabelTint::success;
    case VeskAIRamFit::tight: return VeskLabelTint::warning;
    case VeskAIRamFit::exceeds: return VeskLabelTint::danger;
    case VeskAIRamFit::cloud: return VeskLabelTint::secondary;
    }
    return VeskLabelTint::secondary;
}

} // namespace

namespace vesk::ai {

// A local row is labelled before its pricing is looked at. The tint depends only on isLocal, so a
// remote "Free" model stays secondary.
VeskRowLabel priceLabel(const VeskUnifiedModelRowItem& row, VeskLanguage language) {
    const auto text = [&](const char* en, const char* tr) { return vesk::veskText(en, tr, language); };
    const VeskLabelTint tint = row.isLocal ? VeskLabelTint::success : VeskLabelTint::secondary;
    const auto label = [&](const char* en, const char* tr) { return VeskRowLabel{text(en, tr), tint}; };
    if (row.isLocal) return label("Free · Local", "Ücretsiz · Yerel");
    if (row.isManagedAutoRouter) return label("Smart · Economical", "Akıllı · Ekonomik");
    if (!row.pricing) return label("Credits / API", "Kredi / Anahtar");
    const std::optional<double>& input = row.pricing->inputPer1M;
    if (absentOrZero(input) && absentOrZero(row.pricing->outputPer1M)) return label("Free", "Ücretsiz");
    // An absent input price gets here only when the output has a price. Testing for it first also
    // guards the dereferences below.
    if (!input || *input <= kVeryEconomicalInputPrice) return label("Very Economical", "Çok Ekonomik");
    if (*input <= kEconomicalInputPrice) return label("Economical", "Ekonomik");
    if (*input <= kStandardInputPrice) return label("Standard", "Standart");
    return label("Premium", "Üst Düzey");
}

std::optional<VeskRowLabel> memoryLabel(const VeskUnifiedModelRowItem& row) {
    // A minimum of zero or less counts as not stated and falls through to the size.
    if (row.minRamGb && *row.minRamGb > 0) {
        const std::optional<std::int64_t> gigabytes = platform::numbers::roundToInt64(*row.minRamGb);
        if (!gigabytes) return std::nullopt;
        return VeskRowLabel{platform::numbers::integer(*gigabytes) + "+ GB RAM", fitTint(row.ramFit)};
    }
    // Keeps out zero and negative sizes, which a local server's answer can contain.
    if (row.localSizeBytes && *row.localSizeBytes >= 1)
        return VeskRowLabel{VeskCreditsUIFormatter::formatBytes(*row.localSizeBytes), VeskLabelTint::success};
    return std::nullopt;
}

// The combined case has to come first, or a model with both abilities would show only "Vision".
// Reasoning brings the accent tint; vision alone stays secondary.
std::optional<VeskRowLabel> capabilityLabel(const VeskUnifiedModelRowItem& row, VeskLanguage language) {
    if (row.supportsVision && row.supportsReasoning)
        return VeskRowLabel{vesk::veskText("Vision & Deep Thinking", "Görsel & Derin Düşünme", language),
                            VeskLabelTint::accent};
    if (row.supportsVision) return VeskRowLabel{vesk::veskText("Vision", "Görsel", language), VeskLabelTint::secondary};
    if (row.supportsReasoning)
        return VeskRowLabel{vesk::veskText("Deep Thinking", "Derin Düşünme", language), VeskLabelTint::accent};
    return std::nullopt;
}

} // namespace vesk::ai
