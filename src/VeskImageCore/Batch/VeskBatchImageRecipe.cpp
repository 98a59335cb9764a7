#include "VeskImageCore/Batch/VeskBatchImageRecipe.hpp"

void to_json(platform::JSON& json, const VeskBatchImageRecipe& recipe) {
    json = platform::JSON::object();
    json["removeBackground"] = recipe.removeBackground;
    json["segmentation"] = recipe.segmentation;
    json["upscale"] = recipe.upscale;
    json["enableUpscale"] = recipe.enableUpscale;
    json["applyStudioBackdrop"] = recipe.applyStudioBackdrop;
    json["backdrop"] = recipe.backdrop;
    json["tone"] = recipe.tone;
    json["encode"] = recipe.encode;
    json["filenameSuffix"] = recipe.filenameSuffix;
}

namespace veskimage {

VeskBatchImageRecipe batchRecipeFromJSON(const platform::JSON& json) {
    namespace pj = platform::json;
    auto nested = [&](const char* key) -> const platform::JSON& { return pj::require(json, key); };
    try {
        return VeskBatchImageRecipe{
            pj::asBool(nested("removeBackground"), "removeBackground"),
            nested("segmentation").get<VeskSegmentationSettings>(),
            nested("upscale").get<VeskUpscaleOptions>(),
            pj::asBool(nested("enableUpscale"), "enableUpscale"),
            pj::asBool(nested("applyStudioBackdrop"), "applyStudioBackdrop"),
            nested("backdrop").get<VeskStudioBackdropOptions>(),
            nested("tone").get<VeskToneAdjustments>(),
            nested("encode").get<VeskImageEncodeOptions>(),
            pj::asString(nested("filenameSuffix"), "filenameSuffix"),
        };
    } catch (const platform::JSONError&) {
        throw;
    } catch (const nlohmann::json::exception& error) {
        throw platform::JSONError(error.what());
    }
}

} // namespace veskimage
