#pragma once
// The beautify backdrops (twelve gradient presets with three colour stops
// each) and the canvas shapes (five aspect ratios).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

enum class BeautifyGradientPreset {
    deepCrimson,
    sunsetRose,
    deepViolet,
    deepOcean,
    auroraEmerald,
    warmAmber,
    obsidianSlate,
    cyberNeon,
    macOSSonoma,
    nordicMist,
    pureLight,
    // Drawn without a backdrop; its stops only colour the swatch.
    transparent,
};

// An opaque colour stop, components 0...1.
struct GradientStop {
    double r = 0;
    double g = 0;
    double b = 0;

    bool operator==(const GradientStop&) const = default;
};

namespace glimra {

std::string title(BeautifyGradientPreset preset, VeskLanguage language);
// Always three stops, first to last.
std::array<GradientStop, 3> stops(BeautifyGradientPreset preset);

} // namespace glimra

// `automatic` is stored as "auto" (a keyword in C++).
enum class BeautifyAspectRatio { automatic, ratio16x9, ratio4x3, ratio1x1, ratio9x16 };

namespace glimra {

// The same text in every language ("Auto", "16:9", ...).
std::string_view shortLabel(BeautifyAspectRatio ratio);
// Width divided by height; nothing for `automatic`.
std::optional<double> numericRatio(BeautifyAspectRatio ratio);

} // namespace glimra

template <> struct platform::RawValueTable<BeautifyGradientPreset> {
    using P = BeautifyGradientPreset;
    static constexpr EnumRawValues<P, 12> table{{{
        {P::deepCrimson, "deepCrimson"},
        {P::sunsetRose, "sunsetRose"},
        {P::deepViolet, "deepViolet"},
        {P::deepOcean, "deepOcean"},
        {P::auroraEmerald, "auroraEmerald"},
        {P::warmAmber, "warmAmber"},
        {P::obsidianSlate, "obsidianSlate"},
        {P::cyberNeon, "cyberNeon"},
        {P::macOSSonoma, "macOSSonoma"},
        {P::nordicMist, "nordicMist"},
        {P::pureLight, "pureLight"},
        {P::transparent, "transparent"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(BeautifyGradientPreset)

template <> struct platform::RawValueTable<BeautifyAspectRatio> {
    using R = BeautifyAspectRatio;
    static constexpr EnumRawValues<R, 5> table{{{
        {R::automatic, "auto"},
        {R::ratio16x9, "ratio16x9"},
        {R::ratio4x3, "ratio4x3"},
        {R::ratio1x1, "ratio1x1"},
        {R::ratio9x16, "ratio9x16"},
    }}};
};
PLATFORM_RAW_VALUE_JSON(BeautifyAspectRatio)
