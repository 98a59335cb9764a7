#pragma once
// The parameters of one super-resolution run, with their scale and preset
// enumerations. Plain values; keyed JSON with the field names as keys.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Json.hpp"

enum class VeskUpscaleScale : int { x1EnhanceOnly = 1, x2 = 2, x4 = 4, x8 = 8 };

namespace vesk_upscale {
inline constexpr std::array<VeskUpscaleScale, 4> kAllScales{VeskUpscaleScale::x1EnhanceOnly, VeskUpscaleScale::x2,
                                                            VeskUpscaleScale::x4, VeskUpscaleScale::x8};
}
int factorOf(VeskUpscaleScale scale);
std::optional<VeskUpscaleScale> upscaleScaleFromRaw(int raw);
std::string_view labelOf(VeskUpscaleScale scale);   // "2× Super-Res"

enum class VeskUpscalePreset { photoNatural, productCrisp, portraitSkin, illustrationAnime, lowLightDenoise };

namespace vesk_upscale {
inline constexpr std::array<VeskUpscalePreset, 5> kAllPresets{
    VeskUpscalePreset::photoNatural, VeskUpscalePreset::productCrisp, VeskUpscalePreset::portraitSkin,
    VeskUpscalePreset::illustrationAnime, VeskUpscalePreset::lowLightDenoise};
}
std::string_view rawValueOf(VeskUpscalePreset preset);
std::optional<VeskUpscalePreset> upscalePresetFromRaw(std::string_view raw);
std::string_view labelENOf(VeskUpscalePreset preset);
std::string_view labelTROf(VeskUpscalePreset preset);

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
// six keys are required. Decoding throws platform::JsonError.
void to_json(platform::Json& json, const VeskUpscaleOptions& options);
void from_json(const platform::Json& json, VeskUpscaleOptions& options);
