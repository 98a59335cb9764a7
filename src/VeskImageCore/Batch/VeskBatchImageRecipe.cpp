/*
 * Converts a batch recipe to a JSON object and back, with the nested settings handled by their own
 * converters. Decoding needs all nine keys and reports failures as one error type.
 */
#include "VeskImageCore/Batch/VeskBatchImageRecipe.hpp"

void to_json(platform::Json& json, const VeskBatchImageRecipe& recipe) {
    // Drops whatever the target held before, so no stale keys survive.
    json = platform::Json::object();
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

VeskBatchImageRecipe batchRecipeFromJson(const platform::Json& json) {
    namespace pj = platform::json;
    // Returns a reference into the caller's JSON, so nothing is copied before conversion.
    auto nested = [&](const char* key) -> const platform::Json& { return pj::require(json, key); };
    try {
        // Aggregate initialisation goes by position, so this list must follow the struct's field
        // order; swapping the two neighbouring flags would still compile. Entries are evaluated
        // top to bottom, so the first bad one decides the error.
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
    } catch (const platform::JsonError&) {
        // Passed on unchanged, keeping its own message.
        throw;
    } catch (const nlohmann::json::exception& error) {
        // The nested get calls can throw the library's own exceptions; rewrapping them lets
        // callers catch a single type.
        throw platform::JsonError(error.what());
    }
}
