// The application's side of the image engines module: the members of the
// engines on OpenCV and ZXing, each handing the call to
// glimra-image-engines.so, loaded on the first call. Linked into the desktop
// application in place of their code (its objects come first on the link
// line, so the archives' are never pulled in). Without the module each
// engine fails with its own error type and the loader's reason; code reading
// finds no codes. Threads as the engines say.

#include <stdexcept>
#include <string>
#include <variant>

#include "GlimraCore/Modules/ImageEnginesModule.hpp"
#include "Platform/SharedModule.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"
#include "VeskKit/Vision/VeskVisionError.hpp"

namespace {

using glimra::ImageEnginesModuleAPI;

// The module's table, or why it could not be loaded.
using Loaded = std::variant<const ImageEnginesModuleAPI*, std::string>;

// Turns a load failure into a value: a SharedModuleError becomes the reason string, so `loaded()`
// can keep it and later calls can report it. An exception of another type passes through and
// leaves nothing stored, so the next call tries again.
Loaded load() {
    const std::filesystem::path module = platform::SharedModule::file(glimra::kImageEnginesModuleFile);
    // Ends with an open parenthesis that each failing return must close. A version mismatch reads
    // "the module …/glimra-image-engines.so cannot be loaded (it is of another version)".
    const std::string failure = "the module " + module.string() + " cannot be loaded (";
    try {
        const auto entry = reinterpret_cast<GlimraImageEnginesAPIEntry>(
            platform::SharedModule::symbol(module, glimra::kImageEnginesModuleEntryName));
        const ImageEnginesModuleAPI* api = entry();
        // Checked before a function pointer is used, since the pointers' order and signatures hold
        // only for an equal version: with 1 built in here, a table reporting 2 is refused. A null
        // table gives the same reason.
        if (!api || api->version != glimra::kImageEnginesModuleVersion) return failure + "it is of another version)";
        // Only the pointer is kept, so the table must stay valid for as long as engines are
        // called.
        return api;
    } catch (const platform::SharedModuleError& error) {
        return failure + error.what() + ")";
    }
}

// Loaded once, by the first call.
const Loaded& loaded() {
    // Initialization of a local static is thread-safe, so concurrent first calls wait for one
    // load. A stored failure is final too: a module installed later is not picked up until the
    // process restarts.
    static const Loaded result = load();
    return result;
}

// The table, or the error `unavailable` makes of the reason.
template <typename MakeError> const ImageEnginesModuleAPI& api(MakeError unavailable) {
    // The exception thrown has the return type of `unavailable`, so each helper below picks what
    // its callers can catch.
    if (const auto* reason = std::get_if<std::string>(&loaded())) throw unavailable(*reason);
    return *std::get<const ImageEnginesModuleAPI*>(loaded());
}

// Besides `detect`, `webURL` and `operator==` come through here, so even comparing two codes can
// load the module or throw std::runtime_error.
const ImageEnginesModuleAPI& codes() {
    return api([](const std::string& reason) {
        return std::runtime_error("QR and barcode reading is unavailable: " + reason + ".");
    });
}

const ImageEnginesModuleAPI& imageEngines() {
    return api([](const std::string& reason) {
        return VeskImageCoreError::coreMLModelUnavailable("Image engines are unavailable: " + reason + ".");
    });
}

const ImageEnginesModuleAPI& vision() {
    return api([](const std::string& reason) {
        return VeskVisionError(VeskVisionError::featurePrintUnavailable,
                               "Image comparison is unavailable: " + reason + ".");
    });
}

} // namespace

// Getting the service does not load the module; the first `detect` does.
QRCodeDetectorService& QRCodeDetectorService::shared() {
    static QRCodeDetectorService service;
    return service;
}

std::vector<DetectedBarcodePayload> QRCodeDetectorService::detect(const QImage& image) const {
    return codes().detectCodes(image);
}

std::optional<QUrl> DetectedBarcodePayload::webURL() const { return codes().webURL(*this); }

bool DetectedBarcodePayload::operator==(const DetectedBarcodePayload& other) const {
    return codes().sameCode(*this, other);
}

// The table takes the engine first, then the arguments in the member's own order.
QImage VeskStudioBackdropEngine::composite(const QImage& subjectImage, const VeskStudioBackdropOptions& options,
                                           bool autoTrimSubjectBounds) const {
    return imageEngines().compositeBackdrop(*this, subjectImage, options, autoTrimSubjectBounds);
}

QRect VeskSubjectSegmentationEngine::tightAlphaBounds(const QImage& image, std::uint8_t alphaThreshold) const {
    return imageEngines().tightAlphaBounds(*this, image, alphaThreshold);
}

VeskRGBAColor VeskSubjectSegmentationEngine::sampleCornerColor(const QImage& image) const {
    return imageEngines().sampleCornerColor(*this, image);
}

QImage VeskSubjectSegmentationEngine::generateSubjectMask(const QImage& image,
                                                          const VeskSegmentationSettings& settings) const {
    return imageEngines().generateSubjectMask(*this, image, settings);
}

QImage VeskSubjectSegmentationEngine::generateColorKeyMask(const QImage& image,
                                                           const VeskSegmentationSettings& settings) const {
    return imageEngines().generateColorKeyMask(*this, image, settings);
}

QImage VeskSubjectSegmentationEngine::extractForegroundCutout(const QImage& image,
                                                              const VeskSegmentationSettings& settings) const {
    return imageEngines().extractForegroundCutout(*this, image, settings);
}

QImage VeskSuperResolutionEngine::process(const QImage& image, const VeskUpscaleOptions& options) const {
    return imageEngines().upscale(*this, image, options);
}

// Static members pass no engine, yet they need the module as well: without it, even asking for
// this path throws the image engines error.
std::filesystem::path VeskSuperResolutionEngine::modelsDirectory() { return imageEngines().upscaleModelsDirectory(); }

std::vector<LocalCoreMLModelInfo> VeskSuperResolutionEngine::discoverLocalCoreMLModels() const {
    return imageEngines().discoverUpscaleModels(*this);
}

void VeskSuperResolutionEngine::allowUserChosenModel(const std::filesystem::path& path) {
    imageEngines().allowUserChosenModel(path);
}

VeskUpscalePlan VeskSuperResolutionEngine::planUpscale(int width, int height, VeskUpscaleScale scale) {
    return imageEngines().planUpscale(width, height, scale);
}

// Setting a sink loads the module. The callable moves into it, so whatever it captures must stay
// valid while warnings may still arrive.
void VeskSuperResolutionEngine::setWarningSink(std::function<void(const std::string&)> sink) {
    imageEngines().setUpscaleWarningSink(std::move(sink));
}

VeskFeaturePrint VeskFeaturePrint::compute(const QImage& image) { return vision().computeFeaturePrint(image); }

float VeskFeaturePrint::distance(const VeskFeaturePrint& other) const {
    return vision().featurePrintDistance(*this, other);
}

// Goes through `compute` rather than the table, so both ways give the same print and the same
// error.
VeskFeaturePrint VeskVisionServices::featurePrint(const QImage& image) { return VeskFeaturePrint::compute(image); }

// A missing module throws featurePrintUnavailable here too; an empty result comes only from the
// module itself.
std::optional<VeskVector> VeskVisionServices::translationalOffset(const QImage& from, const QImage& to) {
    return vision().translationalOffset(from, to);
}
