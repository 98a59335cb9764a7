#pragma once
// The capture engine's one door to the image engines: one shared instance of
// each engine, created on first use (thread-safe), and the product's three
// fixed recipes. No instances; every member is static and any thread may call.

#include <QImage>

#include "VeskImageCore/Backdrop/VeskStudioBackdropEngine.hpp"
#include "VeskImageCore/Backdrop/VeskStudioBackdropOptions.hpp"
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"
#include "VeskImageCore/Segmentation/VeskSegmentationSettings.hpp"
#include "VeskImageCore/Segmentation/VeskSubjectSegmentationEngine.hpp"
#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"
#include "VeskImageCore/Upscale/VeskUpscaleOptions.hpp"

class GlimraImageCoreBridge {
public:
    GlimraImageCoreBridge() = delete;

    static const VeskImageCodecEngine& codec();
    static const VeskStudioBackdropEngine& backdrop();
    static const VeskSubjectSegmentationEngine& segmentation();
    static const VeskSuperResolutionEngine& superRes();

    // The deep sea glass backdrop: white to pale blue, studio shadow.
    static VeskStudioBackdropOptions deepSeaGlassOptions(double paddingFraction, double cornerRadius);
    // Automatic subject cut-out with a light edge feather.
    static VeskSegmentationSettings backgroundRemovalSettings();
    // 2× with the crisp product preset, no model.
    static VeskUpscaleOptions upscale2xOptions();

    // The image on the deep sea glass backdrop, its bounds kept as they are.
    static QImage applyDeepSeaGlassBeautify(const QImage& image, double paddingFraction, double cornerRadius);
    // Same size, background transparent. Throws the segmentation engine's error.
    static QImage removeBackground(const QImage& image);
    // Throws the super-resolution engine's error.
    static QImage upscale2x(const QImage& image);
};
