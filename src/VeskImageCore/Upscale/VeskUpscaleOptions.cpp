/*
 * Turns the scale and preset enumerations into display labels, and the options of a run to and
 * from JSON. Two static tables hold the labels, and the lookups scan them from the top. Encoding
 * writes the scale as its number and the preset as its raw text. Decoding checks both against the
 * known values before it builds the options, so an unknown one ends in a JSONError.
 */
#include "VeskImageCore/Upscale/VeskUpscaleOptions.hpp"

#include <utility>

namespace {

struct ScaleRow {
    VeskUpscaleScale scale;
    std::string_view label;
};
// Also the list of accepted factors: upscaleScaleFromRaw takes a number only when a row here has
// it, so a new scale needs a row before it can be decoded.
constexpr ScaleRow kScaleRows[] = {
    {VeskUpscaleScale::x1EnhanceOnly, "1× Denoise/Clarify"},
    {VeskUpscaleScale::x2, "2× Super-Res"},
    {VeskUpscaleScale::x4, "4× Ultra-HD"},
    {VeskUpscaleScale::x8, "8× Print Master"},
};

struct PresetRow {
    VeskUpscalePreset preset;
    std::string_view labelEN;
    std::string_view labelTR;
};
constexpr PresetRow kPresetRows[] = {
    {VeskUpscalePreset::photoNatural, "Natural Photo", "Doğal Fotoğraf"},
    {VeskUpscalePreset::productCrisp, "E-Commerce Crisp", "E-Ticaret Netlik"},
    {VeskUpscalePreset::portraitSkin, "Portrait & Face", "Portre & Yüz"},
    {VeskUpscalePreset::illustrationAnime, "Vector / Illustration", "İllüstrasyon / Grafik"},
    {VeskUpscalePreset::lowLightDenoise, "Low-Light Denoise", "Düşük Işık Gürültü Giderme"},
};

const PresetRow& rowOf(VeskUpscalePreset preset) {
    for (const auto& row : kPresetRows)
        if (row.preset == preset) return row;
    // A preset without a row gets the first row's labels, so the returned reference is valid for
    // any value.
    return kPresetRows[0];
}

} // namespace

namespace veskimage::upscale {

int factorOf(VeskUpscaleScale scale) { return static_cast<int>(scale); }

std::optional<VeskUpscaleScale> upscaleScaleFromRaw(int raw) {
    // A plain cast would accept any int, as the enumeration has int beneath it; the scan turns 4
    // into x4 and 3 into nothing.
    for (const auto& row : kScaleRows)
        if (static_cast<int>(row.scale) == raw) return row.scale;
    return std::nullopt;
}

std::string_view labelOf(VeskUpscaleScale scale) {
    for (const auto& row : kScaleRows)
        if (row.scale == scale) return row.label;
    return {};
}

std::string_view labelENOf(VeskUpscalePreset preset) { return rowOf(preset).labelEN; }
std::string_view labelTROf(VeskUpscalePreset preset) { return rowOf(preset).labelTR; }

} // namespace veskimage::upscale

void to_json(platform::JSON& json, const VeskUpscaleOptions& options) {
    json = platform::JSON::object();
    json["scale"] = veskimage::upscale::factorOf(options.scale);
    json["preset"] = std::string(platform::rawValue(options.preset));
    json["denoiseStrength"] = options.denoiseStrength;
    json["sharpenStrength"] = options.sharpenStrength;
    json["detailRecovery"] = options.detailRecovery;
    json["autoEnhanceTone"] = options.autoEnhanceTone;
    // A path that is present but empty is still written, as an empty string.
    if (options.coreMLModelPath) json["coreMLModelPath"] = *options.coreMLModelPath;
}

void from_json(const platform::JSON& json, VeskUpscaleOptions& options) {
    namespace pj = platform::json;
    const int rawScale = pj::required<int>(json, "scale");
    const auto scale = veskimage::upscale::upscaleScaleFromRaw(rawScale);
    if (!scale) throw platform::JSONError("scale: " + std::to_string(rawScale) + " is not an upscale factor");
    const std::string rawPreset = pj::required<std::string>(json, "preset");
    const auto preset = platform::enumFromRawValue<VeskUpscalePreset>(rawPreset);
    if (!preset) throw platform::JSONError("preset: \"" + rawPreset + "\" is not an upscale preset");
    // Braces evaluate the reads from top to bottom, and the result goes into a local first: a
    // throw from one of them leaves the caller's options as they were.
    VeskUpscaleOptions decoded{*scale,
                               *preset,
                               pj::required<double>(json, "denoiseStrength"),
                               pj::required<double>(json, "sharpenStrength"),
                               pj::required<double>(json, "detailRecovery"),
                               pj::required<bool>(json, "autoEnhanceTone"),
                               pj::optional<std::string>(json, "coreMLModelPath")};
    options = std::move(decoded);
}
