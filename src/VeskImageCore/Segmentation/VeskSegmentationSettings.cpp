/*
 * Supplies the display labels of the segmentation modes and the JSON form of a settings value. The
 * labels come from one constant table searched by mode, while JSON uses the raw-value table of the
 * header, so changing a label does not affect stored settings. Reading a whole settings object
 * goes through the mode reader, which rejects unknown names by throwing.
 */
#include "VeskImageCore/Segmentation/VeskSegmentationSettings.hpp"

#include <algorithm>
#include <string>

namespace {

struct ModeRow {
    VeskSegmentationMode mode;
    std::string_view en;
    std::string_view tr;
};

constexpr ModeRow kModes[] = {
    {VeskSegmentationMode::autoAI, "Auto Subject AI (Vision)", "Otomatik Obje AI (Vision)"},
    {VeskSegmentationMode::portraitAI, "Portrait Person AI", "Portre \u0130nsan AI"},
    {VeskSegmentationMode::colorKeyMagic, "Magic Color-Key", "Sihirli Renk Anahtar\u0131"},
};

// Every enumerator needs a row in kModes, since the search result is dereferenced directly. The
// returned reference is to static data.
const ModeRow& row(VeskSegmentationMode mode) {
    return *std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeRow& r) { return r.mode == mode; });
}

} // namespace

namespace veskimage {

std::string_view labelEN(VeskSegmentationMode mode) { return row(mode).en; }
std::string_view labelTR(VeskSegmentationMode mode) { return row(mode).tr; }

} // namespace veskimage

VeskSegmentationSettings::VeskSegmentationSettings(VeskSegmentationMode mode, double edgeFeather,
                                                   VeskRGBAColor colorKeyTarget, double colorKeyTolerance,
                                                   bool colorKeyContiguous)
    : mode(mode), edgeFeather(edgeFeather), colorKeyTarget(colorKeyTarget), colorKeyTolerance(colorKeyTolerance),
      colorKeyContiguous(colorKeyContiguous) {}

void to_json(platform::JSON& json, VeskSegmentationMode mode) { json = std::string(platform::rawValue(mode)); }

// The output is assigned only after the name has been recognised, so a throw leaves the caller's
// mode as it was.
void from_json(const platform::JSON& json, VeskSegmentationMode& mode) {
    const auto raw = platform::json::asString(json, "mode");
    const auto parsed = platform::enumFromRawValue<VeskSegmentationMode>(raw);
    if (!parsed) throw platform::JSONError("unknown segmentation mode \"" + raw + "\"");
    mode = *parsed;
}

void to_json(platform::JSON& json, const VeskSegmentationSettings& settings) {
    json = platform::JSON{{"mode", settings.mode},
                          {"edgeFeather", settings.edgeFeather},
                          {"colorKeyTarget", settings.colorKeyTarget},
                          {"colorKeyTolerance", settings.colorKeyTolerance},
                          {"colorKeyContiguous", settings.colorKeyContiguous}};
}

void from_json(const platform::JSON& json, VeskSegmentationSettings& settings) {
    using namespace platform::json;
    // All five values are read before the assignment happens, so an exception from one of them
    // leaves settings unchanged, not half filled.
    settings = VeskSegmentationSettings(
        require(json, "mode").get<VeskSegmentationMode>(), required<double>(json, "edgeFeather"),
        require(json, "colorKeyTarget").get<VeskRGBAColor>(), required<double>(json, "colorKeyTolerance"),
        required<bool>(json, "colorKeyContiguous"));
}
