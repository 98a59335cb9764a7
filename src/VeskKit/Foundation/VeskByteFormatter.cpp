#include "VeskKit/Foundation/VeskByteFormatter.hpp"

#include <cmath>

#include "Platform/Numbers.hpp"

namespace {

constexpr double kKilo = 1e3;
constexpr double kMega = 1e6;
constexpr double kGiga = 1e9;
constexpr double kTera = 1e12;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;

std::string twoDigits(std::int64_t value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

} // namespace

std::string VeskByteFormatter::format(std::int64_t bytes) {
    using platform::numbers::fixed;
    if (bytes < 1000) return std::to_string(bytes < 0 ? 0 : bytes) + " B";
    const double n = static_cast<double>(bytes);
    if (bytes < 1'000'000) return fixed(n / kKilo, 1) + " KB";
    if (bytes < 1'000'000'000) return fixed(n / kMega, 1) + " MB";
    if (bytes < 1'000'000'000'000) return fixed(n / kGiga, 2) + " GB";
    return fixed(n / kTera, 2) + " TB";
}

std::string VeskByteFormatter::formatRate(double bytesPerSecond) {
    using platform::numbers::fixed;
    const double x = (std::isnan(bytesPerSecond) || bytesPerSecond < 0) ? 0.0 : bytesPerSecond;
    if (x < kKilo) return std::to_string(platform::numbers::roundToInt64(x).value_or(0)) + " B/s";
    if (x < kMega) return fixed(x / kKilo, 1) + " KB/s";
    if (x < kGiga) return fixed(x / kMega, 1) + " MB/s";
    if (std::isinf(x)) return "inf GB/s";
    return fixed(x / kGiga, 2) + " GB/s";
}

std::string VeskByteFormatter::formatDuration(double seconds) {
    const auto rounded = platform::numbers::roundToInt64(seconds);
    const std::int64_t t = rounded && *rounded > 0 ? *rounded : 0;
    const std::int64_t secondsPart = t % kSecondsPerMinute;
    if (t < kSecondsPerHour) return twoDigits(t / kSecondsPerMinute) + ":" + twoDigits(secondsPart);
    return std::to_string(t / kSecondsPerHour) + ":" + twoDigits((t % kSecondsPerHour) / kSecondsPerMinute) + ":" +
           twoDigits(secondsPart);
}

double VeskByteFormatter::savingsPercent(std::int64_t original, std::int64_t optimized) {
    if (original <= 0) return 0.0;
    const double o = static_cast<double>(original);
    return (o - static_cast<double>(optimized)) / o * 100.0;
}

std::string VeskByteFormatter::csvSafeField(std::string_view text) {
    std::string out = "\"";
    if (!text.empty()) {
        const char first = text.front();
        if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r') out += '\'';
    }
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}
