#pragma once
// The entry of the image engines module (glimra-image-engines.so in
// platform::SharedModule::directory()): the engines on OpenCV and ZXing:
// code reading, studio backdrops, subject segmentation, super-resolution,
// feature prints and image registration. The desktop application links
// ImageEnginesModuleClient.cpp in their place, so OpenCV (with its DNN
// module and protobuf) and ZXing load with the first use of any of them. The
// table passes C++ values and the engines' own objects (one compiler, shared
// Qt and C++ runtime; the classes are laid out alike on both sides); their
// errors cross as they are.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "GlimraCore/Recognition/QRCodeDetectorService.hpp"
#include "VeskImageCore/Backdrop/VeskStudioBackdropEngine.hpp"
#include "VeskImageCore/Segmentation/VeskSubjectSegmentationEngine.hpp"
#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"
#include "VeskKit/Vision/VeskFeaturePrint.hpp"
#include "VeskKit/Vision/VeskVisionServices.hpp"

namespace glimra {

inline constexpr const char* kImageEnginesModuleFile = "glimra-image-engines.so";
inline constexpr const char* kImageEnginesModuleEntryName = "glimra_image_engines_api";
// Raised whenever the table changes, so a stale module is refused.
inline constexpr int kImageEnginesModuleVersion = 1;

struct ImageEnginesModuleAPI {
    int version = kImageEnginesModuleVersion;

    std::vector<DetectedBarcodePayload> (*detectCodes)(const QImage& image);
    std::optional<QUrl> (*webURL)(const DetectedBarcodePayload& code);
    bool (*sameCode)(const DetectedBarcodePayload& a, const DetectedBarcodePayload& b);

    QImage (*compositeBackdrop)(const VeskStudioBackdropEngine& engine, const QImage& subject,
                                const VeskStudioBackdropOptions& options, bool autoTrimSubjectBounds);

    QRect (*tightAlphaBounds)(const VeskSubjectSegmentationEngine& engine, const QImage& image,
                              std::uint8_t alphaThreshold);
    VeskRGBAColor (*sampleCornerColor)(const VeskSubjectSegmentationEngine& engine, const QImage& image);
    QImage (*generateSubjectMask)(const VeskSubjectSegmentationEngine& engine, const QImage& image,
                                  const VeskSegmentationSettings& settings);
    QImage (*generateColorKeyMask)(const VeskSubjectSegmentationEngine& engine, const QImage& image,
                                   const VeskSegmentationSettings& settings);
    QImage (*extractForegroundCutout)(const VeskSubjectSegmentationEngine& engine, const QImage& image,
                                      const VeskSegmentationSettings& settings);

    QImage (*upscale)(const VeskSuperResolutionEngine& engine, const QImage& image, const VeskUpscaleOptions& options);
    std::filesystem::path (*upscaleModelsDirectory)();
    std::vector<LocalCoreMLModelInfo> (*discoverUpscaleModels)(const VeskSuperResolutionEngine& engine);
    void (*allowUserChosenModel)(const std::filesystem::path& path);
    VeskUpscalePlan (*planUpscale)(int width, int height, VeskUpscaleScale scale);
    void (*setUpscaleWarningSink)(std::function<void(const std::string&)> sink);

    VeskFeaturePrint (*computeFeaturePrint)(const QImage& image);
    float (*featurePrintDistance)(const VeskFeaturePrint& a, const VeskFeaturePrint& b);
    std::optional<VeskVector> (*translationalOffset)(const QImage& from, const QImage& to);
};

} // namespace glimra

extern "C" {
using GlimraImageEnginesAPIEntry = const glimra::ImageEnginesModuleAPI* (*)();
}
