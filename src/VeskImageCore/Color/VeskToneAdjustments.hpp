#pragma once
// Global tone adjustments and the named looks, as stored in batch recipes.

#include <array>
#include <optional>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

enum class VeskColorLookPreset { none, vividStudio, warmEditorial, coolCinema, monochromeNoir, crispProduct };

// The raw value is also the `id`.
template <> struct platform::RawValueTable<VeskColorLookPreset> {
    static constexpr platform::EnumRawValues<VeskColorLookPreset, 6> table{{{
        {VeskColorLookPreset::none, "none"},
        {VeskColorLookPreset::vividStudio, "vividStudio"},
        {VeskColorLookPreset::warmEditorial, "warmEditorial"},
        {VeskColorLookPreset::coolCinema, "coolCinema"},
        {VeskColorLookPreset::monochromeNoir, "monochromeNoir"},
        {VeskColorLookPreset::crispProduct, "crispProduct"},
    }}};
};

namespace veskimage {

std::string_view displayName(VeskColorLookPreset look);

} // namespace veskimage

struct VeskToneAdjustments {
    double exposureEV = 0;
    double contrast = 1;
    double saturation = 1;
    double vibrance = 0;
    double warmth = 0; // −1800 K of target white point per unit; positive warms
    double vignette = 0;
    VeskColorLookPreset look = VeskColorLookPreset::none;

    // Stores every value unchanged.
    VeskToneAdjustments(double exposureEV, double contrast, double saturation, double vibrance, double warmth,
                        double vignette, VeskColorLookPreset look);

    static VeskToneAdjustments neutral();
    bool isNeutral() const;

    friend bool operator==(const VeskToneAdjustments&, const VeskToneAdjustments&) = default;
};

void to_json(platform::JSON& json, VeskColorLookPreset look);
void from_json(const platform::JSON& json, VeskColorLookPreset& look);
void to_json(platform::JSON& json, const VeskToneAdjustments& tone);

namespace veskimage {

// Every key is required; there are no decoding defaults.
VeskToneAdjustments toneAdjustmentsFromJSON(const platform::JSON& json);

} // namespace veskimage

namespace nlohmann {
template <> struct adl_serializer<VeskToneAdjustments> {
    static VeskToneAdjustments from_json(const json& j) { return veskimage::toneAdjustmentsFromJSON(j); }
    static void to_json(json& j, const VeskToneAdjustments& tone) { ::to_json(j, tone); }
};
} // namespace nlohmann
