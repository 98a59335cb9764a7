#pragma once
// Numbers of the credits and AI settings views: credit amounts in the
// language's number format, model sizes, the text of a spending-cap field in
// both directions, and the filled width of the thin ratio bar. Pure; any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "VeskKit/Localization/VeskLanguage.hpp"

struct VeskLimitInput {
    bool valid = false;
    // Absent for "no cap" (blank or 0) and for invalid text.
    std::optional<double> value;
    bool operator==(const VeskLimitInput&) const = default;
};

class VeskCreditsUIFormatter {
public:
    VeskCreditsUIFormatter() = delete;

    // Negative and non-finite amounts show as 0; below 100 up to two fraction
    // digits, from 100 on none; grouping and separators of the language.
    static std::string formatCredits(double value, VeskLanguage language);
    // "4.2 GB" from 2^30 bytes on, else whole "MB"; empty for 0 or less.
    static std::string formatBytes(std::int64_t bytes);
    // Only U+0020 spaces are dropped inside; "," reads as a decimal point.
    static VeskLimitInput parseLimitInput(std::string_view text);
    // "250" for values within 0.005 of a whole number, else two decimals.
    static std::string editableNumberText(std::optional<double> value);
};

namespace vesk {
// The fill of a ratio bar `width` wide: at least 4 for any positive ratio,
// the whole track from 1 on, nothing for 0, negative or NaN.
double compactBarFillWidth(double ratio, double width);
} // namespace vesk
