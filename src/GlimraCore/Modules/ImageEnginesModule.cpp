// The image engines module: the engines on OpenCV and ZXing behind one table
// (ImageEnginesModule.hpp).

#include "GlimraCore/Modules/ImageEnginesModule.hpp"

namespace {

// Fills the table with one forwarding lambda per entry. None of them captures anything, so the
// table has no state of its own: an engine is either passed in by the caller or reached through a
// shared instance or static function. A new entry in the API struct needs its assignment here as
// well.
glimra::ImageEnginesModuleAPI makeAPI() {
    glimra::ImageEnginesModuleAPI api;
    // No engine parameter is needed here, since detection goes through the one shared detector.
    api.detectCodes = [](const QImage& image) { return QRCodeDetectorService::shared().detect(image); };
    api.webURL = [](const DetectedBarcodePayload& code) { return code.webURL(); };
    api.sameCode = [](const DetectedBarcodePayload& a, const DetectedBarcodePayload& b) { return a == b; };

    // The engine belongs to the caller and is only borrowed by reference for the call. The same
    // holds for the segmentation and upscaling entries below that take an engine.
    api.compositeBackdrop = [](const VeskStudioBackdropEngine& engine, const QImage& subject,
                               const VeskStudioBackdropOptions& options,
                               bool autoTrim) { return engine.composite(subject, options, autoTrim); };

    api.tightAlphaBounds = [](const VeskSubjectSegmentationEngine& engine, const QImage& image,
                              std::uint8_t threshold) { return engine.tightAlphaBounds(image, threshold); };
    api.sampleCornerColor = [](const VeskSubjectSegmentationEngine& engine, const QImage& image) {
        return engine.sampleCornerColor(image);
    };
    api.generateSubjectMask = [](const VeskSubjectSegmentationEngine& engine, const QImage& image,
                                 const VeskSegmentationSettings& settings) {
        return engine.generateSubjectMask(image, settings);
    };
    api.generateColorKeyMask = [](const VeskSubjectSegmentationEngine& engine, const QImage& image,
                                  const VeskSegmentationSettings& settings) {
        return engine.generateColorKeyMask(image, settings);
    };
    api.extractForegroundCutout = [](const VeskSubjectSegmentationEngine& engine, const QImage& image,
                                     const VeskSegmentationSettings& settings) {
        return engine.extractForegroundCutout(image, settings);
    };

    api.upscale = [](const VeskSuperResolutionEngine& engine, const QImage& image, const VeskUpscaleOptions& options) {
        return engine.process(image, options);
    };
    api.upscaleModelsDirectory = [] { return VeskSuperResolutionEngine::modelsDirectory(); };
    api.discoverUpscaleModels = [](const VeskSuperResolutionEngine& engine) {
        return engine.discoverLocalCoreMLModels();
    };
    // A static call without an engine argument, so what it permits is not tied to one engine
    // object.
    api.allowUserChosenModel = [](const std::filesystem::path& path) {
        VeskSuperResolutionEngine::allowUserChosenModel(path);
    };
    api.planUpscale = [](int width, int height, VeskUpscaleScale scale) {
        return VeskSuperResolutionEngine::planUpscale(width, height, scale);
    };
    // The sink is taken by value and moved on to the engine class, not to a single engine.
    // Whatever it captures by reference has to outlive its use there.
    api.setUpscaleWarningSink = [](std::function<void(const std::string&)> sink) {
        VeskSuperResolutionEngine::setWarningSink(std::move(sink));
    };

    api.computeFeaturePrint = [](const QImage& image) { return VeskFeaturePrint::compute(image); };
    api.featurePrintDistance = [](const VeskFeaturePrint& a, const VeskFeaturePrint& b) { return a.distance(b); };
    api.translationalOffset = [](const QImage& from, const QImage& to) {
        return VeskVisionServices::translationalOffset(from, to);
    };
    return api;
}

} // namespace

// extern "C" keeps the symbol name unmangled, so it can be looked up by this exact text, and the
// visibility attribute exports it even when the module is built with hidden symbols. Renaming the
// function breaks such a lookup without a compile error. The table itself carries C++ types, so
// both sides must be built with the same header and a compatible C++ ABI.
extern "C" __attribute__((visibility("default"))) const glimra::ImageEnginesModuleAPI* glimra_image_engines_api() {
    // Built on the first call, which C++ makes thread-safe for a local static; later calls return
    // the same address. The module keeps ownership, so callers must not delete the table, nor use
    // it after the module has been unloaded.
    static const glimra::ImageEnginesModuleAPI api = makeAPI();
    return &api;
}
