#pragma once
// The parameters of one super-resolution run, with their scale and preset
// enumerations. Plain values; keyed JSON with the field names as keys.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "Platform/JSON.hpp"

enum class VeskUpscaleScale : int { x1EnhanceOnly = 1, x2 = 2, x4 = 4, x8 = 8 };

namespace veskimage::upscale {

inline constexpr std::array<VeskUpscaleScale, 4> kAllScales{VeskUpscaleScale::x1EnhanceOnly, VeskUpscaleScale::x2,
                                                            VeskUpscaleScale::x4, VeskUpscaleScale::x8};

int factorOf(VeskUpscaleScale scale);
std::optional<VeskUpscaleScale> upscaleScaleFromRaw(int raw);
std::string_view labelOf(VeskUpscaleScale scale); // "2× Super-Res"

} // namespace veskimage::upscale

enum class VeskUpscalePreset { photoNatural, productCrisp, portraitSkin, illustrationAnime, lowLightDenoise };

template <> struct platform::RawValueTable<VeskUpscalePreset> {
    static constexpr platform::EnumRawValues<VeskUpscalePreset, 5> table{{{
        {VeskUpscalePreset::photoNatural, "photoNatural"},
        {VeskUpscalePreset::productCrisp, "productCrisp"},
        {VeskUpscalePreset::portraitSkin, "portraitSkin"},
        {VeskUpscalePreset::illustrationAnime, "illustrationAnime"},
        {VeskUpscalePreset::lowLightDenoise, "lowLightDenoise"},
    }}};
};

namespace veskimage::upscale {

std::string_view labelENOf(VeskUpscalePreset preset);
std::string_view labelTROf(VeskUpscalePreset preset);

} // namespace veskimage::upscale

struct VeskUpscaleOptions {
    VeskUpscaleScale scale;
    VeskUpscalePreset preset;
    double denoiseStrength;
    double sharpenStrength;
    double detailRecovery;
    bool autoEnhanceTone;
    // A model file; absent or empty means none. Only files in the models
    // folder or ones the user picked are ever loaded.
    std::optional<std::string> coreMLModelPath;

    friend bool operator==(const VeskUpscaleOptions&, const VeskUpscaleOptions&) = default;
};

// "coreMLModelPath" may be missing (and is left out when absent); the other
// six keys are required. Decoding throws platform::JSONError.
void to_json(platform::JSON& json, const VeskUpscaleOptions& options);
void from_json(const platform::JSON& json, VeskUpscaleOptions& options);
