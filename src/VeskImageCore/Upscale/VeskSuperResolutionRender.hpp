#pragma once
// The pixel work of the super-resolution filter chain, on premultiplied
// 8-bit RGBA. Settings come resolved from the options; a stage whose
// setting is zero is skipped.

#include <QImage>

#include "VeskImageCore/Upscale/VeskSuperResolutionEngine.hpp"

namespace veskimage::upscale {

struct ChainSettings {
    float noiseLevel = 0.0f;     // 0...0.055; 0 skips noise reduction
    float noiseSharpness = 0.0f; // edge restoration after noise reduction
    VeskUpscalePlan plan;        // Lanczos passes and the final size
    double unsharpRadius = 1.8;  // pixels, after every pass
    double unsharpIntensity = 0.0;
    double detailSharpness = 0.0; // luminance sharpening; 0 skips it
    double detailRadius = 1.6;
    bool autoTone = false;
};

// Throws VeskImageCoreError (encodingFailed) when the result can't be allocated.
QImage renderChain(const QImage& image, const ChainSettings& settings);

} // namespace veskimage::upscale
