/*
 * Formats and parses numbers with to_chars and from_chars, which ignore the locale. The formatters
 * write into fixed stack buffers, and the parsers report bad input as an empty optional. The
 * rounding functions check the range before they cast, because casting a double that doesn't fit
 * is undefined.
 */
#include "Platform/Numbers.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::numbers {
namespace {

// Exactly representable as a double, unlike the largest int64, which would round up to this value.
// Hence the upper bound is tested with >= and the lower one with <.
constexpr double kInt64Limit = 9223372036854775808.0; // 2^63

// True for "-0.00", false for "-0.01".
bool isNegativeZeroText(std::string_view text) {
    if (text.empty() || text.front() != '-') return false;
    for (const char c : text.substr(1))
        if (c != '0' && c != '.') return false;
    return true;
}

// from_chars takes no leading plus, so it is cut off here. "+-5" must be refused, or the rest
// would parse as -5.
std::string_view stripPlus(std::string_view text, bool allowPlus, bool& ok) {
    ok = true;
    if (!text.empty() && text.front() == '+') {
        if (!allowPlus || text.size() < 2 || text[1] == '-' || text[1] == '+') ok = false;
        return text.substr(1);
    }
    return text;
}

} // namespace

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit. When the buffer is too small the result is an empty string.
    std::array<char, 400> buf{};
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                                         decimals < 0 ? 0 : decimals);
    if (ec != std::errc{}) return {};
    std::string text(buf.data(), ptr);
    // A small negative value can round to zero: -0.001 with two decimals would otherwise print as
    // "-0.00".
    if (isNegativeZeroText(text)) text.erase(0, 1);
    return text;
}

std::string shortest(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    std::array<char, 64> buf{};
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc{}) return {};
    return std::string(buf.data(), ptr);
}

std::string integer(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run
    // out of room.
    std::array<char, 24> buf{};
    const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    (void)ec;
    return std::string(buf.data(), ptr);
}

std::optional<double> parseDouble(std::string_view text, bool allowPlus) {
    bool ok = false;
    text = stripPlus(text, allowPlus, ok);
    if (!ok || text.empty()) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which the finiteness test refuses; the pointer test
    // refuses trailing text, as in "1.5x".
    if (ec != std::errc{} || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInt(std::string_view text, bool allowPlus) {
    bool ok = false;
    text = stripPlus(text, allowPlus, ok);
    if (!ok || text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> roundToInt64(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = std::round(value);
    if (r < -kInt64Limit || r >= kInt64Limit) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

std::optional<int> roundToInt(double value) {
    const auto r = roundToInt64(value);
    // Compared as 64-bit integers after rounding: 2147483647.5 becomes 2147483648 and is refused.
    if (!r || *r < std::numeric_limits<int>::min() || *r > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*r);
}

double clamp(double value, double lo, double hi) {
    // Both comparisons below are false for a NaN, which would be returned unchanged.
    if (std::isnan(value)) return lo;
    return value < lo ? lo : (value > hi ? hi : value);
}

} // namespace platform::numbers
