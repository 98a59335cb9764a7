// The bridge's OpenCV engines and the product's recipes for them, apart from
// the codec (GlimraImageCoreBridge.cpp).

#include "GlimraCore/Bridge/GlimraImageCoreBridge.hpp"

namespace {

// Colour channels are fractions of 1 here, so the 8-bit values are divided by 255: about 0.902,
// 0.933 and 0.973, a pale blue.
constexpr double kGlassSecondaryRed = 230.0 / 255.0;
constexpr double kGlassSecondaryGreen = 238.0 / 255.0;
constexpr double kGlassSecondaryBlue = 248.0 / 255.0;
constexpr const char* kGlassCanvasPreset = "original";
constexpr double kGlassShadowOpacity = 0.38;
constexpr double kGlassShadowBlurPx = 34;

constexpr double kCutoutEdgeFeather = 0.6;
constexpr double kCutoutColorKeyTolerance = 0.16;

constexpr double kUpscaleDenoise = 0.15;
constexpr double kUpscaleSharpen = 0.6;
constexpr double kUpscaleDetailRecovery = 0.4;

} // namespace

// Function-local statics: created once on first use, safely under concurrent first calls.
const VeskStudioBackdropEngine& GlimraImageCoreBridge::backdrop() {
    // The instance is const and shared by all callers, so they can use only its const methods.
    static const VeskStudioBackdropEngine engine;
    return engine;
}

// Each engine has a static of its own, so asking for this one does not construct the other two.
const VeskSubjectSegmentationEngine& GlimraImageCoreBridge::segmentation() {
    static const VeskSubjectSegmentationEngine engine;
    return engine;
}

const VeskSuperResolutionEngine& GlimraImageCoreBridge::superRes() {
    static const VeskSuperResolutionEngine engine;
    return engine;
}

// Only the padding and the corner radius vary, and they are passed on as given, without a range
// check. The colours, canvas preset and shadow are fixed here, so a change to them reaches every
// caller of the recipe.
VeskStudioBackdropOptions GlimraImageCoreBridge::deepSeaGlassOptions(double paddingFraction, double cornerRadius) {
    return VeskStudioBackdropOptions(VeskBackdropKind::deepSeaGlass, VeskRGBAColor::white,
                                     VeskRGBAColor(kGlassSecondaryRed, kGlassSecondaryGreen, kGlassSecondaryBlue, 1),
                                     kGlassCanvasPreset, paddingFraction, true, kGlassShadowOpacity, kGlassShadowBlurPx,
                                     cornerRadius, std::string());
}

// The settings are built anew and returned by value, so a caller can alter its copy without
// changing what removeBackground uses.
VeskSegmentationSettings GlimraImageCoreBridge::backgroundRemovalSettings() {
    return VeskSegmentationSettings(VeskSegmentationMode::autoAI, kCutoutEdgeFeather, VeskRGBAColor::white,
                                    kCutoutColorKeyTolerance, true);
}

// The values are matched by position. Denoise, sharpen and detail recovery are all doubles, so
// swapping two of them would still compile and quietly change the result.
VeskUpscaleOptions GlimraImageCoreBridge::upscale2xOptions() {
    return VeskUpscaleOptions{VeskUpscaleScale::x2, VeskUpscalePreset::productCrisp, kUpscaleDenoise,
                              kUpscaleSharpen,      kUpscaleDetailRecovery,          false,
                              std::nullopt};
}

QImage GlimraImageCoreBridge::applyDeepSeaGlassBeautify(const QImage& image, double paddingFraction,
                                                        double cornerRadius) {
    // Joins the shared engine with options made for this call. Nothing is caught here, so an
    // exception from the engine reaches the caller.
    return backdrop().composite(image, deepSeaGlassOptions(paddingFraction, cornerRadius), false);
}

// Takes its settings from backgroundRemovalSettings, so tuning that recipe changes this result as
// well.
QImage GlimraImageCoreBridge::removeBackground(const QImage& image) {
    return segmentation().extractForegroundCutout(image, backgroundRemovalSettings());
}

QImage GlimraImageCoreBridge::upscale2x(const QImage& image) { return superRes().process(image, upscale2xOptions()); }
