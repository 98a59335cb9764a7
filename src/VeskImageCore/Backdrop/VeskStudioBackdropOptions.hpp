/*
 * Describes one backdrop composite as a plain value that can be copied, compared and stored as
 * JSON. The options carry a background kind, two colours and the id of a preset, while the presets
 * themselves live in a shared read-only list. Nothing here checks or clamps a value.
 */
#pragma once
// The parameters of one studio backdrop composite, its background kinds and the
// named canvas presets.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"
#include "VeskImageCore/VeskRGBAColor.hpp"

enum class VeskBackdropKind { transparent, solidColor, studioGradient, deepSeaGlass };

// The raw value is also the `id`.
template <> struct platform::RawValueTable<VeskBackdropKind> {
    // The array size must match the number of rows. These strings are what the JSON holds, so
    // changing one makes data already stored under the old text fail to decode.
    static constexpr platform::EnumRawValues<VeskBackdropKind, 4> table{{{
        {VeskBackdropKind::transparent, "transparent"},
        {VeskBackdropKind::solidColor, "solidColor"},
        {VeskBackdropKind::studioGradient, "studioGradient"},
        {VeskBackdropKind::deepSeaGlass, "deepSeaGlass"},
    }}};
};

struct VeskCanvasPreset {
    std::string id;
    std::string name;
    // Signed, so that a zero or negative side can stand for the subject's own; the "original"
    // preset uses 0 for both sides.
    std::int64_t width = 0;  // 0 or less: the subject's width
    std::int64_t height = 0; // 0 or less: the subject's height
    double defaultPaddingFraction = 0;

    static const std::vector<VeskCanvasPreset>& allPresets();

    // Compares all fields, the doubles exactly and with no tolerance.
    friend bool operator==(const VeskCanvasPreset&, const VeskCanvasPreset&) = default;
};

struct VeskStudioBackdropOptions {
    VeskBackdropKind kind = VeskBackdropKind::transparent;
    VeskRGBAColor primaryColor;
    VeskRGBAColor secondaryColor;
    // Plain text, not a reference into the preset list, so an id that matches no preset can be
    // held and decoded.
    std::string presetID;
    double paddingFraction = 0; // effective range 0...0.35
    bool enableStudioShadow = false;
    double shadowOpacity = 0;
    double shadowBlur = 0;   // pixels
    double cornerRadius = 0; // canvas pixels; 0.5 or less is square
    std::string watermarkText;

    // Must be spelled out because the constructor below suppresses the implicit one, and the JSON
    // library's get needs a default-constructed object to fill.
    VeskStudioBackdropOptions() = default;
    VeskStudioBackdropOptions(VeskBackdropKind kind, VeskRGBAColor primaryColor, VeskRGBAColor secondaryColor,
                              std::string presetID, double paddingFraction, bool enableStudioShadow,
                              double shadowOpacity, double shadowBlur, double cornerRadius, std::string watermarkText);

    friend bool operator==(const VeskStudioBackdropOptions&, const VeskStudioBackdropOptions&) = default;
};

// These overloads stay in the namespace of their types, since the JSON library finds them by
// argument-dependent lookup.
void to_json(platform::JSON& json, VeskBackdropKind kind);
void from_json(const platform::JSON& json, VeskBackdropKind& kind);
void to_json(platform::JSON& json, const VeskCanvasPreset& preset);
void from_json(const platform::JSON& json, VeskCanvasPreset& preset);
void to_json(platform::JSON& json, const VeskStudioBackdropOptions& options);
void from_json(const platform::JSON& json, VeskStudioBackdropOptions& options);
