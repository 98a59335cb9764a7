/*
 * Holds the tone record's neutral test, the display names of the looks and the JSON conversions. A
 * record is written as seven keys and read back through a function that returns a new value,
 * because the type has no default constructor to fill in. Looks are stored by raw value, so
 * changing a display name doesn't affect saved recipes.
 */
#include "VeskImageCore/Color/VeskToneAdjustments.hpp"

#include <cmath>
#include <string>

namespace {

// Each setting must be closer than this to its resting value for the record to count as neutral.
constexpr double kNeutralEpsilon = 0.005;

struct LookRow {
    VeskColorLookPreset look;
    std::string_view name;
};

constexpr LookRow kLooks[] = {
    {VeskColorLookPreset::none, "Original"},
    {VeskColorLookPreset::vividStudio, "Vivid Studio"},
    {VeskColorLookPreset::warmEditorial, "Warm Editorial"},
    {VeskColorLookPreset::coolCinema, "Cool Cinema"},
    {VeskColorLookPreset::monochromeNoir, "Monochrome Noir"},
    {VeskColorLookPreset::crispProduct, "Crisp Product"},
};

} // namespace

namespace veskimage {

// Returns an empty view for a value that has no row in the table.
std::string_view displayName(VeskColorLookPreset look) {
    for (const auto& row : kLooks)
        if (row.look == look) return row.name;
    return {};
}

} // namespace veskimage

VeskToneAdjustments::VeskToneAdjustments(double exposureEV, double contrast, double saturation, double vibrance,
                                         double warmth, double vignette, VeskColorLookPreset look)
    : exposureEV(exposureEV), contrast(contrast), saturation(saturation), vibrance(vibrance), warmth(warmth),
      vignette(vignette), look(look) {}

// Contrast and saturation rest at 1 because they are factors; the other numbers rest at 0.
VeskToneAdjustments VeskToneAdjustments::neutral() { return {0, 1, 1, 0, 0, 0, VeskColorLookPreset::none}; }

// The comparisons are strict, so a NaN setting makes the record non-neutral. A look other than
// none does so too, even with all numbers at rest.
bool VeskToneAdjustments::isNeutral() const {
    return std::fabs(exposureEV) < kNeutralEpsilon && std::fabs(contrast - 1) < kNeutralEpsilon &&
           std::fabs(saturation - 1) < kNeutralEpsilon && std::fabs(vibrance) < kNeutralEpsilon &&
           std::fabs(warmth) < kNeutralEpsilon && std::fabs(vignette) < kNeutralEpsilon &&
           look == VeskColorLookPreset::none;
}

void to_json(platform::JSON& json, VeskColorLookPreset look) { json = std::string(platform::rawValue(look)); }

void from_json(const platform::JSON& json, VeskColorLookPreset& look) {
    const auto raw = platform::json::asString(json, "look");
    const auto parsed = platform::enumFromRawValue<VeskColorLookPreset>(raw);
    // Throws before assigning, so an unknown name leaves the caller's look as it was.
    if (!parsed) throw platform::JSONError("unknown colour look \"" + raw + "\"");
    look = *parsed;
}

void to_json(platform::JSON& json, const VeskToneAdjustments& tone) {
    // The look is converted by the overload above and stored as its raw string.
    json = platform::JSON{{"exposureEV", tone.exposureEV},
                          {"contrast", tone.contrast},
                          {"saturation", tone.saturation},
                          {"vibrance", tone.vibrance},
                          {"warmth", tone.warmth},
                          {"vignette", tone.vignette},
                          {"look", tone.look}};
}

namespace veskimage {

VeskToneAdjustments toneAdjustmentsFromJSON(const platform::JSON& json) {
    using namespace platform::json;
    // The values go to the constructor by position. Six of them are doubles, so swapping two lines
    // would still compile and would silently exchange settings.
    return {required<double>(json, "exposureEV"),
            required<double>(json, "contrast"),
            required<double>(json, "saturation"),
            required<double>(json, "vibrance"),
            required<double>(json, "warmth"),
            required<double>(json, "vignette"),
            require(json, "look").get<VeskColorLookPreset>()};
}

} // namespace veskimage
