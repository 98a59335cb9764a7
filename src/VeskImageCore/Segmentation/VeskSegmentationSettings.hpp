#pragma once
// Where a subject mask comes from and how it is keyed and feathered.

#include <array>
#include <optional>
#include <string_view>

#include "Platform/JSON.hpp"
#include "VeskImageCore/VeskRGBAColor.hpp"

enum class VeskSegmentationMode { autoAI, portraitAI, colorKeyMagic };

namespace vesksegmentationmode {

inline constexpr std::array<VeskSegmentationMode, 3> allCases{
    VeskSegmentationMode::autoAI, VeskSegmentationMode::portraitAI, VeskSegmentationMode::colorKeyMagic};

std::string_view rawValue(VeskSegmentationMode mode);  // also the `id`
std::optional<VeskSegmentationMode> fromRawValue(std::string_view raw);
std::string_view labelEN(VeskSegmentationMode mode);
std::string_view labelTR(VeskSegmentationMode mode);

} // namespace vesksegmentationmode

struct VeskSegmentationSettings {
    VeskSegmentationMode mode = VeskSegmentationMode::autoAI;
    double edgeFeather = 0;         // blur radius in pixels for model masks; none at 0.05 or below
    VeskRGBAColor colorKeyTarget;   // alpha unused
    double colorKeyTolerance = 0;   // fraction of the RGB cube's diagonal; floor 0.02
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
