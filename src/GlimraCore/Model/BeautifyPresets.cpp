/*
 * Gives each backdrop preset a title and three colours, and each canvas shape a label and a
 * width-to-height number. The four lookups are independent switches without shared state, and only
 * the title depends on the language.
 */
#include "GlimraCore/Model/BeautifyPresets.hpp"

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra {

// Titles are free of the enumerator names: auroraEmerald reads "Aurora Teal" and pureLight "Studio
// White". Rewording one here does not touch the raw value table in the header.
std::string title(BeautifyGradientPreset preset, VeskLanguage language) {
    using P = BeautifyGradientPreset;
    switch (preset) {
    case P::deepCrimson: return vesk::veskText("Deep Crimson", "Koyu Kızıl", language);
    case P::sunsetRose: return vesk::veskText("Sunset Rose", "Gün Batımı", language);
    case P::deepViolet: return vesk::veskText("Deep Violet", "Derin Mor", language);
    case P::deepOcean: return vesk::veskText("Deep Ocean", "Derin Okyanus", language);
    case P::auroraEmerald: return vesk::veskText("Aurora Teal", "Zümrüt", language);
    case P::warmAmber: return vesk::veskText("Warm Amber", "Sıcak Kehribar", language);
    case P::obsidianSlate: return vesk::veskText("Obsidian", "Obsidyen", language);
    case P::cyberNeon: return vesk::veskText("Cyber Neon", "Siber Neon", language);
    case P::macOSSonoma: return vesk::veskText("Sonoma Horizon", "Sonoma Ufku", language);
    case P::nordicMist: return vesk::veskText("Nordic Mist", "Kuzey Sisi", language);
    case P::pureLight: return vesk::veskText("Studio White", "Stüdyo Beyazı", language);
    case P::transparent: return vesk::veskText("Transparent", "Şeffaf", language);
    }
    return {};
}

// In each row the outer brace opens the std::array, the next its inner array, and the innermost
// ones the r, g and b of a stop.
std::array<GradientStop, 3> stops(BeautifyGradientPreset preset) {
    using P = BeautifyGradientPreset;
    switch (preset) {
    case P::deepCrimson: return {{{0.56, 0.14, 0.34}, {0.31, 0.08, 0.22}, {0.12, 0.04, 0.11}}};
    case P::sunsetRose: return {{{0.92, 0.35, 0.45}, {0.62, 0.19, 0.44}, {0.21, 0.09, 0.25}}};
    case P::deepViolet: return {{{0.35, 0.20, 0.62}, {0.20, 0.12, 0.39}, {0.09, 0.06, 0.19}}};
    case P::deepOcean: return {{{0.12, 0.38, 0.66}, {0.09, 0.22, 0.42}, {0.04, 0.10, 0.21}}};
    case P::auroraEmerald: return {{{0.11, 0.50, 0.44}, {0.07, 0.29, 0.30}, {0.04, 0.12, 0.15}}};
    case P::warmAmber: return {{{0.74, 0.36, 0.16}, {0.43, 0.20, 0.11}, {0.16, 0.08, 0.06}}};
    case P::obsidianSlate: return {{{0.20, 0.22, 0.27}, {0.12, 0.13, 0.17}, {0.06, 0.07, 0.09}}};
    // In this preset and the next, red rises while blue falls, so the hue shifts across the stops.
    // The other gradients darken in all three components.
    case P::cyberNeon: return {{{0.08, 0.72, 0.85}, {0.38, 0.20, 0.76}, {0.86, 0.18, 0.52}}};
    case P::macOSSonoma: return {{{0.17, 0.56, 0.70}, {0.45, 0.31, 0.62}, {0.85, 0.42, 0.38}}};
    case P::nordicMist: return {{{0.82, 0.87, 0.94}, {0.68, 0.75, 0.86}, {0.54, 0.62, 0.76}}};
    case P::pureLight: return {{{0.97, 0.97, 0.98}, {0.93, 0.94, 0.96}, {0.89, 0.91, 0.94}}};
    // Three equal stops, so a gradient drawn through them is one flat colour.
    case P::transparent: return {{{0.15, 0.15, 0.18}, {0.15, 0.15, 0.18}, {0.15, 0.15, 0.18}}};
    }
    // The stops keep their zero defaults here, which is black.
    return {};
}

std::string_view shortLabel(BeautifyAspectRatio ratio) {
    using R = BeautifyAspectRatio;
    switch (ratio) {
    case R::automatic: return "Auto";
    case R::ratio16x9: return "16:9";
    case R::ratio4x3: return "4:3";
    case R::ratio1x1: return "1:1";
    case R::ratio9x16: return "9:16";
    }
    return {};
}

std::optional<double> numericRatio(BeautifyAspectRatio ratio) {
    using R = BeautifyAspectRatio;
    switch (ratio) {
    // The empty optional keeps this case apart from the square, which is 1.0. Check it before
    // using the number.
    case R::automatic: return std::nullopt;
    // The decimal points matter: 16 / 9 in integers would give 1 instead of about 1.778.
    case R::ratio16x9: return 16.0 / 9.0;
    case R::ratio4x3: return 4.0 / 3.0;
    case R::ratio1x1: return 1.0;
    case R::ratio9x16: return 9.0 / 16.0;
    }
    return std::nullopt;
}

} // namespace glimra
