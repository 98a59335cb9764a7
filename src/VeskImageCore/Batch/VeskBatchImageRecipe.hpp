#pragma once
// One recipe of image operations for the batch pipeline; a keyed-JSON value
// so it can be stored and shared. Every key is required when decoding.

#include <string>

#include "Platform/JSON.hpp"
#include "VeskImageCore/Backdrop/VeskStudioBackdropOptions.hpp"
#include "VeskImageCore/Codec/VeskImageEncodeOptions.hpp"
#include "VeskImageCore/Color/VeskToneAdjustments.hpp"
#include "VeskImageCore/Segmentation/VeskSegmentationSettings.hpp"
#include "VeskImageCore/Upscale/VeskUpscaleOptions.hpp"

struct VeskBatchImageRecipe {
    bool removeBackground;
    VeskSegmentationSettings segmentation;
    VeskUpscaleOptions upscale;
    bool enableUpscale;
    bool applyStudioBackdrop;
    VeskStudioBackdropOptions backdrop;
    VeskToneAdjustments tone;
    VeskImageEncodeOptions encode;
    std::string filenameSuffix; // between the base name and the extension; may be empty

    friend bool operator==(const VeskBatchImageRecipe&, const VeskBatchImageRecipe&) = default;
};

// Decoding throws platform::JSONError for a missing key or a wrong value.
void to_json(platform::JSON& json, const VeskBatchImageRecipe& recipe);

namespace veskimage {

VeskBatchImageRecipe batchRecipeFromJSON(const platform::JSON& json);

} // namespace veskimage

namespace nlohmann {
template <> struct adl_serializer<VeskBatchImageRecipe> {
    static VeskBatchImageRecipe from_json(const json& j) { return veskimage::batchRecipeFromJSON(j); }
    static void to_json(json& j, const VeskBatchImageRecipe& recipe) { ::to_json(j, recipe); }
};
} // namespace nlohmann
