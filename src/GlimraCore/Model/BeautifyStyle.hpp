#pragma once
// The beautify frame of an image or video: backdrop, padding, rounded corners,
// shadow, border, imitation title bar, watermark and canvas shape. A
// default-constructed style is the studio's starting look.

#include <string>

#include "GlimraCore/Model/BeautifyPresets.hpp"
#include "Platform/JSON.hpp"

struct BeautifyStyle {
    bool enabled = true;
    double padding = 64;
    double cornerRadius = 18;
    double shadowRadius = 28;
    BeautifyGradientPreset gradientPreset = BeautifyGradientPreset::deepCrimson;
    BeautifyAspectRatio aspectRatio = BeautifyAspectRatio::automatic;
    bool showWindowBorder = true;
    bool showWindowChrome = false;
    std::string windowChromeTitle;
    std::string watermarkText;

    BeautifyStyle() = default;
    // Negative (or NaN) padding, corner radius and shadow radius become 0;
    // there is no upper limit.
    BeautifyStyle(bool enabled, double padding, double cornerRadius, double shadowRadius,
                  BeautifyGradientPreset gradientPreset, BeautifyAspectRatio aspectRatio, bool showWindowBorder,
                  bool showWindowChrome, std::string windowChromeTitle, std::string watermarkText);

    // Everything off: the style for renderings that must not be beautified.
    static const BeautifyStyle& none();

    bool operator==(const BeautifyStyle&) const = default;
};

// All ten keys are written. Decoding takes a missing key or null as the
// default, fails on a wrong type or unknown enumeration value, and then
// raises negative sizes to 0 as the constructor does.
void to_json(platform::JSON& json, const BeautifyStyle& style);
void from_json(const platform::JSON& json, BeautifyStyle& style);
