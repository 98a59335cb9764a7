/*
 * Runs the tone operators over an image in one pass, taking each pixel through all active steps as
 * floats before rounding once to bytes. The record decides beforehand which steps run; gains,
 * radius and intensity are worked out once for the whole image. Pixels are handled with straight
 * alpha and go back to the canonical premultiplied format at the end.
 */
#include "VeskImageCore/Color/VeskColorAndToneEngine.hpp"

#include <algorithm>
#include <cmath>

#include "VeskImageCore/Color/ToneOperators.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace {

constexpr double kStepEpsilon = 0.005;
constexpr double kVignetteThreshold = 0.01;
constexpr double kNeutralKelvin = 6500;
constexpr double kKelvinPerWarmth = 1800;
constexpr double kVividVibrance = 0.35;
constexpr float kCrispContrast = 1.08f, kCrispSaturation = 1.05f, kCrispBrightness = 0.02f;
constexpr double kVignetteIntensityPerUnit = 1.4;
constexpr double kVignetteRadiusFraction = 0.55;

} // namespace

QImage VeskColorAndToneEngine::apply(const VeskToneAdjustments& tone, const QImage& image) const {
    using namespace veskimage::tone;
    if (tone.isNeutral() || image.isNull()) return image;
    // The operators expect colours not multiplied by alpha; on premultiplied values, translucent
    // pixels would be graded as if they were darker.
    QImage pixels = veskimage::toCanonical(image).convertToFormat(QImage::Format_RGBA8888);
    if (pixels.isNull()) return image;

    // A NaN setting fails these comparisons, so its step is skipped.
    const bool doExposure = std::fabs(tone.exposureEV) > kStepEpsilon;
    const bool doControls =
        std::fabs(tone.contrast - 1) > kStepEpsilon || std::fabs(tone.saturation - 1) > kStepEpsilon;
    const bool doVibrance = std::fabs(tone.vibrance) > kStepEpsilon;
    const bool doWarmth = std::fabs(tone.warmth) > kStepEpsilon;
    // Only positive values count, and the threshold is higher than the neutral one: a vignette of
    // 0.007 is not neutral, yet darkens nothing.
    const bool doVignette = tone.vignette > kVignetteThreshold;
    // Warmth 1 targets 4700 K and warmth -1 targets 8300 K, both measured from 6500 K.
    const auto gains = whiteBalanceGains(kNeutralKelvin, kNeutralKelvin - kKelvinPerWarmth * tone.warmth);
    const float width = static_cast<float>(pixels.width());
    const float height = static_cast<float>(pixels.height());
    // On a square image the corners lie about 1.29 radii out, past the end of the ramp at 1.25, so
    // they get the full darkening.
    const float radius = static_cast<float>(kVignetteRadiusFraction * std::max(width, height));
    const float intensity = static_cast<float>(kVignetteIntensityPerUnit * tone.vignette);

    for (int y = 0; y < pixels.height(); ++y) {
        uchar* line = pixels.scanLine(y);
        for (int x = 0; x < pixels.width(); ++x) {
            uchar* p = line + 4 * x;
            RGB c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
            // The steps don't commute: each works on the result of the one before, and the look
            // comes after the user's own settings.
            if (doExposure) c = exposure(c, static_cast<float>(tone.exposureEV));
            if (doControls)
                c = colorControls(c, static_cast<float>(tone.contrast), static_cast<float>(tone.saturation), 0.0f);
            if (doVibrance) c = vibrance(c, static_cast<float>(tone.vibrance));
            if (doWarmth) c = whiteBalance(c, gains);
            switch (tone.look) {
            case VeskColorLookPreset::none: break;
            case VeskColorLookPreset::vividStudio: c = vibrance(c, static_cast<float>(kVividVibrance)); break;
            case VeskColorLookPreset::warmEditorial: c = chromeLook(c); break;
            case VeskColorLookPreset::coolCinema: c = processLook(c); break;
            case VeskColorLookPreset::monochromeNoir: c = noirLook(c); break;
            case VeskColorLookPreset::crispProduct:
                c = colorControls(c, kCrispContrast, kCrispSaturation, kCrispBrightness);
                break;
            }
            if (doVignette) {
                // The half pixel measures from pixel centres, which keeps the darkening symmetric
                // about the middle of the image.
                const float dx = x + 0.5f - width / 2, dy = y + 0.5f - height / 2;
                const float factor = vignetteFactor(std::sqrt(dx * dx + dy * dy) / radius, intensity);
                c = {c.r * factor, c.g * factor, c.b * factor};
            }
            const auto byte = [](float v) {
                // Replaces non-finite values with 0 first, as clamping lets NaN through and
                // rounding it gives no defined result.
                return static_cast<uchar>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
            };
            // The alpha byte p[3] is left alone, so transparency survives the grading.
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
        }
    }
    QImage result = veskimage::toCanonical(pixels);
    return result.isNull() ? image : result;
}
