/*
 * Works out how many device pixels one logical point covers on a monitor. fromEnvironment collects
 * the raw variables, parseXftDPI pulls a DPI out of the resource text, and displayScale combines
 * the two into one factor. The factor variables stay as text until displayScale parses them, so a
 * malformed value counts as if it were not set.
 */
#include "Platform/Capture/DisplayScale.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/Numbers.hpp"

namespace platform {

namespace {

constexpr double kBaseDPI = 96.0;
constexpr double kMinimumScale = 1.0;

std::string_view trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> positiveNumber(std::string_view text) {
    const auto value = numbers::parseDouble(trim(text));
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

// Empty pieces are kept so that positions hold: ";2" gives "" and "2", and the 2 belongs to
// position 1. An empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

// The entry for this monitor: "name=factor" pairs match by name, plain
// numbers by position. A list may mix both, as the toolkit accepts.
std::optional<double> screenFactor(std::string_view list, std::string_view name, std::size_t position) {
    if (trim(list).empty()) return std::nullopt;
    const auto entries = split(list, ';');
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::string_view entry = entries[index];
        const auto equals = entry.find('=');
        if (equals == std::string_view::npos) {
            // The index counts named entries too: in "DP-1=2;1.5" the plain 1.5 applies to
            // position 1. A matching entry without a positive number ends the search.
            if (index == position) return positiveNumber(entry);
        } else if (trim(entry.substr(0, equals)) == name) {
            return positiveNumber(entry.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

DisplayScaleSettings DisplayScaleSettings::fromEnvironment(std::optional<double> xftDPI) {
    DisplayScaleSettings settings;
    settings.xftDPI = xftDPI;
    settings.screenFactors = variable("QT_SCREEN_SCALE_FACTORS");
    settings.globalFactor = variable("QT_SCALE_FACTOR");
    // An unset variable reads as "" and so leaves scaling on.
    settings.dpiScalingEnabled = trim(variable("QT_ENABLE_HIGHDPI_SCALING")) != "0";
    return settings;
}

std::optional<double> parseXftDPI(std::string_view resources) {
    for (std::string_view line : split(resources, '\n')) {
        line = trim(line);
        constexpr std::string_view key = "Xft.dpi";
        if (line.substr(0, key.size()) != key) continue;
        line = trim(line.substr(key.size()));
        // Skips longer keys that merely start with Xft.dpi.
        if (line.empty() || line.front() != ':') continue;
        return positiveNumber(line.substr(1));
    }
    return std::nullopt;
}

double displayScale(std::string_view name, std::size_t position, const DisplayScaleSettings& settings) {
    double scale = 1.0;
    // A factor for this monitor replaces the DPI instead of multiplying it. Without one, 144 DPI
    // gives 1.5 and a global factor of 2 makes it 3; 72 DPI gives 0.75, which is raised to 1.
    if (const auto factor = screenFactor(settings.screenFactors, name, position))
        scale = *factor;
    else if (settings.dpiScalingEnabled && settings.xftDPI)
        scale = *settings.xftDPI / kBaseDPI;
    if (const auto global = positiveNumber(settings.globalFactor)) scale *= *global;
    return std::max(kMinimumScale, scale);
}

} // namespace platform
