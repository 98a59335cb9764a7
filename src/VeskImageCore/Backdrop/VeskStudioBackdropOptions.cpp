/*
 * Holds the fixed list of canvas presets and turns backdrop kinds, presets and option sets into
 * JSON and back. Writing an option set passes each nested kind and colour to its own converter, so
 * the whole nests as one object. Reading goes the other way and demands each key by name. A reader
 * builds its complete value first and assigns it last, so input that throws leaves the caller's
 * object as it was.
 */
#include "VeskImageCore/Backdrop/VeskStudioBackdropOptions.hpp"

#include <utility>

const std::vector<VeskCanvasPreset>& VeskCanvasPreset::allPresets() {
    static const std::vector<VeskCanvasPreset> presets{
        {"original", "Original Size", 0, 0, 0},
        {"amazon", "Amazon / Square (2000\u00D72000)", 2000, 2000, 0.1},
        {"trendyol", "Trendyol / Fashion (1200\u00D71800)", 1200, 1800, 0.1},
        {"etsy", "Etsy Listing (2000\u00D71600)", 2000, 1600, 0.12},
        {"ig-square", "Instagram Post (1080\u00D71080)", 1080, 1080, 0.12},
        {"ig-portrait", "Instagram 4:5 (1080\u00D71350)", 1080, 1350, 0.12},
        {"appstore", "App Store Mac (2880\u00D71800)", 2880, 1800, 0.1},
        {"social-x", "X / OpenGraph (1600\u00D7900)", 1600, 900, 0.12},
    };
    return presets;
}

// Stores the values as given, with no clamping: a padding of 0.5 stays 0.5 here. In each
// initialiser the outer name is the member and the inner one the parameter.
VeskStudioBackdropOptions::VeskStudioBackdropOptions(VeskBackdropKind kind, VeskRGBAColor primaryColor,
                                                     VeskRGBAColor secondaryColor, std::string presetID,
                                                     double paddingFraction, bool enableStudioShadow,
                                                     double shadowOpacity, double shadowBlur, double cornerRadius,
                                                     std::string watermarkText)
    : kind(kind), primaryColor(primaryColor), secondaryColor(secondaryColor), presetID(std::move(presetID)),
      paddingFraction(paddingFraction), enableStudioShadow(enableStudioShadow), shadowOpacity(shadowOpacity),
      shadowBlur(shadowBlur), cornerRadius(cornerRadius), watermarkText(std::move(watermarkText)) {}

// Writes the raw string; without this overload the JSON library would store the enum as its
// integer, which changes when enumerators are reordered.
void to_json(platform::JSON& json, VeskBackdropKind kind) { json = std::string(platform::rawValue(kind)); }

void from_json(const platform::JSON& json, VeskBackdropKind& kind) {
    const auto raw = platform::json::asString(json, "kind");
    const auto parsed = platform::enumFromRawValue<VeskBackdropKind>(raw);
    // Text outside the raw value table is an error rather than a fallback kind, and the message
    // quotes it.
    if (!parsed) throw platform::JSONError("unknown backdrop kind \"" + raw + "\"");
    kind = *parsed;
}

void to_json(platform::JSON& json, const VeskCanvasPreset& preset) {
    // Each inner pair starts with a string, which is what makes the library build an object and
    // not an array.
    json = platform::JSON{{"id", preset.id},
                          {"name", preset.name},
                          {"width", preset.width},
                          {"height", preset.height},
                          {"defaultPaddingFraction", preset.defaultPaddingFraction}};
}

void from_json(const platform::JSON& json, VeskCanvasPreset& preset) {
    using namespace platform::json;
    preset = VeskCanvasPreset{required<std::string>(json, "id"), required<std::string>(json, "name"),
                              required<std::int64_t>(json, "width"), required<std::int64_t>(json, "height"),
                              required<double>(json, "defaultPaddingFraction")};
}

void to_json(platform::JSON& json, const VeskStudioBackdropOptions& options) {
    json = platform::JSON{{"kind", options.kind},
                          {"primaryColor", options.primaryColor},
                          {"secondaryColor", options.secondaryColor},
                          {"presetID", options.presetID},
                          {"paddingFraction", options.paddingFraction},
                          {"enableStudioShadow", options.enableStudioShadow},
                          {"shadowOpacity", options.shadowOpacity},
                          {"shadowBlur", options.shadowBlur},
                          {"cornerRadius", options.cornerRadius},
                          {"watermarkText", options.watermarkText}};
}

void from_json(const platform::JSON& json, VeskStudioBackdropOptions& options) {
    using namespace platform::json;
    // The arguments are matched by position. Opacity, blur and corner radius are neighbouring
    // doubles, so swapping two of them would still compile and quietly mix up the values.
    options = VeskStudioBackdropOptions(
        require(json, "kind").get<VeskBackdropKind>(), require(json, "primaryColor").get<VeskRGBAColor>(),
        require(json, "secondaryColor").get<VeskRGBAColor>(), required<std::string>(json, "presetID"),
        required<double>(json, "paddingFraction"), required<bool>(json, "enableStudioShadow"),
        required<double>(json, "shadowOpacity"), required<double>(json, "shadowBlur"),
        required<double>(json, "cornerRadius"), required<std::string>(json, "watermarkText"));
}
