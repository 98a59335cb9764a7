#pragma once
// Where a subject mask comes from and how it is keyed and feathered.

#include <array>
#include <optional>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"
#include "VeskImageCore/VeskRGBAColor.hpp"

enum class VeskSegmentationMode { autoAI, portraitAI, colorKeyMagic };

// The raw value is also the `id`.
template <> struct platform::RawValueTable<VeskSegmentationMode> {
    static constexpr platform::EnumRawValues<VeskSegmentationMode, 3> table{{{
        {VeskSegmentationMode::autoAI, "autoAI"},
        {VeskSegmentationMode::portraitAI, "portraitAI"},
        {VeskSegmentationMode::colorKeyMagic, "colorKeyMagic"},
    }}};
};

namespace veskimage {

std::string_view labelEN(VeskSegmentationMode mode);
std::string_view labelTR(VeskSegmentationMode mode);

} // namespace veskimage

struct VeskSegmentationSettings {
    VeskSegmentationMode mode = VeskSegmentationMode::autoAI;
    double edgeFeather = 0;       // blur radius in pixels for model masks; none at 0.05 or below
    VeskRGBAColor colorKeyTarget; // alpha unused
    double colorKeyTolerance = 0; // fraction of the RGB cube's diagonal; floor 0.02
    bool colorKeyContiguous = true;

    VeskSegmentationSettings() = default;
    VeskSegmentationSettings(VeskSegmentationMode mode, double edgeFeather, VeskRGBAColor colorKeyTarget,
                             double colorKeyTolerance, bool colorKeyContiguous);

    friend bool operator==(const VeskSegmentationSettings&, const VeskSegmentationSettings&) = default;
};

void to_json(platform::JSON& json, VeskSegmentationMode mode);
void from_json(const platform::JSON& json, VeskSegmentationMode& mode);
void to_json(platform::JSON& json, const VeskSegmentationSettings& settings);
void from_json(const platform::JSON& json, VeskSegmentationSettings& settings);
