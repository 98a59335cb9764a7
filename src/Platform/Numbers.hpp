#pragma once
// Locale-free number formatting and parsing. Qt sets the C locale from the
// environment, so printf/strtod would print "1,5" under Turkish or German.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::numbers {

// Fixed notation with exactly `decimals` digits after the point ("1.50").
std::string fixed(double value, int decimals);
// The shortest text that reads back as the same double ("0.1", "1", "1e-07").
std::string shortest(double value);
std::string integer(std::int64_t value);

// Whole-text parses; a leading "+" only where `allowPlus`. Surrounding blanks
// are not accepted.
std::optional<double> parseDouble(std::string_view text, bool allowPlus = false);
std::optional<std::int64_t> parseInt(std::string_view text, bool allowPlus = false);

// Halves away from zero, after a finiteness and range check.
std::optional<std::int64_t> roundToInt64(double value);
std::optional<int> roundToInt(double value);
// Clamps into [lo, hi]; a NaN gives `lo`.
double clamp(double value, double lo, double hi);

} // namespace platform::numbers
