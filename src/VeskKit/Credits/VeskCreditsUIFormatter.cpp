/*
 * Converts credit amounts, byte sizes and spending caps to text, reads caps back from a field and
 * sizes the ratio bar. Credit amounts go through ICU for the language's format, with a plain
 * fixed-point text as the fallback. editableNumberText and parseLimitInput form a pair: a missing
 * cap becomes empty text, which reads back as valid without a cap.
 */
#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"

#include <cmath>
#include <memory>

#include <unicode/localpointer.h>
#include <unicode/numberformatter.h>

#include "Platform/Numbers.hpp"
#include "Platform/Text.hpp"

namespace {

constexpr double kWholeTolerance = 0.005;
constexpr double kFractionLimitCredits = 100;
constexpr double kBytesPerGiB = 1073741824.0;
constexpr double kBytesPerMiB = 1048576.0;
constexpr double kMinimumFillPoints = 4;

// Any ICU failure or an empty result gives nullopt, which tells formatCredits to use its fallback.
std::optional<std::string> icuFormat(double value, VeskLanguage language, int minFraction, int maxFraction) {
    using namespace icu::number;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(std::string(language.code()), status);
    if (U_FAILURE(status)) return std::nullopt;
    // Half-even rounding sends ties to the even neighbour, so 0.125 with two digits becomes 0.12.
    const LocalizedNumberFormatter formatter = NumberFormatter::withLocale(locale)
                                                   .precision(Precision::minMaxFraction(minFraction, maxFraction))
                                                   .roundingMode(UNUM_ROUND_HALFEVEN);
    const FormattedNumber formatted = formatter.formatDouble(value, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string text;
    formatted.toString(status).toUTF8String(text);
    if (U_FAILURE(status) || text.empty()) return std::nullopt;
    return text;
}

} // namespace

std::string VeskCreditsUIFormatter::formatCredits(double value, VeskLanguage language) {
    double x = std::isfinite(value) ? value : 0;
    if (x < 0) x = 0;
    int minFraction = 0, maxFraction = 0;
    if (x < kFractionLimitCredits) {
        const double whole = std::round(x);
        // Keeps amounts that are whole but for a tiny remainder free of decimals: 12.996 is within
        // 0.005 of 13 and shows as 13, while 12.5 gets one to two digits.
        const bool nearWhole = std::abs(whole - x) < kWholeTolerance;
        minFraction = nearWhole ? 0 : 1;
        maxFraction = nearWhole ? 1 : 2;
    }
    if (auto text = icuFormat(x, language, minFraction, maxFraction)) return *text;
    return platform::numbers::fixed(x, 1);
}

std::string VeskCreditsUIFormatter::formatBytes(std::int64_t bytes) {
    if (bytes <= 0) return {};
    const double gib = static_cast<double>(bytes) / kBytesPerGiB;
    // The units are binary: 1,610,612,736 bytes give "1.5 GB", and 524,288,000 bytes stay below 1
    // and give "500 MB".
    if (gib >= 1) return platform::numbers::fixed(gib, 1) + " GB";
    return platform::numbers::fixed(static_cast<double>(bytes) / kBytesPerMiB, 0) + " MB";
}

VeskLimitInput VeskCreditsUIFormatter::parseLimitInput(std::string_view text) {
    const std::string trimmed = platform::text::trimmed(text);
    if (trimmed.empty()) return {true, std::nullopt};
    std::string compact;
    compact.reserve(trimmed.size());
    for (const char c : trimmed) {
        if (c == ' ') continue;
        // With spaces dropped and the comma replaced, "1 250,5" is parsed as 1250.5.
        compact.push_back(c == ',' ? '.' : c);
    }
    const std::optional<double> parsed = platform::numbers::parseDouble(compact, true);
    if (!parsed || !std::isfinite(*parsed) || *parsed < 0) return {false, std::nullopt};
    // Zero is valid input but means no cap, the same result as a blank field.
    if (*parsed == 0) return {true, std::nullopt};
    return {true, *parsed};
}

std::string VeskCreditsUIFormatter::editableNumberText(std::optional<double> value) {
    if (!value || !std::isfinite(*value) || *value <= 0) return {};
    const double whole = std::round(*value);
    // 250.004 is written as "250", and 12.5 as "12.50".
    if (std::abs(whole - *value) < kWholeTolerance) {
        if (const auto integer = platform::numbers::roundToInt64(whole)) return platform::numbers::integer(*integer);
        return platform::numbers::fixed(whole, 0);
    }
    return platform::numbers::fixed(*value, 2);
}

double vesk::compactBarFillWidth(double ratio, double width) {
    // Written as a negation so that a NaN width also returns 0.
    if (!(width > 0)) return 0;
    const double r = platform::numbers::clamp(ratio, 0, 1);
    // The outer min keeps the 4-point minimum inside a narrow track: ratio 0.01 of width 200 fills
    // 4 rather than 2, but ratio 0.1 of width 3 fills 3.
    return std::min(width, std::max(r > 0 ? kMinimumFillPoints : 0.0, r * width));
}
