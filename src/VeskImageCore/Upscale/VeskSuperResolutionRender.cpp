/*
 * Runs the built-in enlargement on a premultiplied 8-bit RGBA copy of the image. Noise reduction
 * comes first, then each planned resize followed by an unsharp mask, then luminance sharpening and
 * tone, with the stages modifying one working matrix in turn. Several stages can push colour above
 * alpha, so a final clamp restores the premultiplied rule before the pixels are copied out.
 */
#include "VeskImageCore/Upscale/VeskSuperResolutionRender.hpp"

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "VeskImageCore/VeskImageCoreError.hpp"

namespace veskimage::upscale {
namespace {

constexpr int kBilateralDiameterPx = 5;
constexpr double kBilateralSpaceSigmaPx = 2.0;
constexpr double kNoiseToColourSigma = 3.0 * 255.0; // noise level 0.055 -> sigma 42 of 255
constexpr double kNoiseSharpenSigmaPx = 1.0;
constexpr double kNoiseSharpenGain = 0.5;
constexpr double kToneClipShare = 0.005; // ignore the darkest and brightest 0.5 %
constexpr double kMaxToneGain = 1.6;
constexpr int kToneMinRange = 8;

[[noreturn]] void renderFailed() { throw VeskImageCoreError::encodingFailed("Could not render upscaled image."); }

// Premultiplied colour never exceeds its alpha.
void clampToAlpha(cv::Mat& rgba) {
    for (int y = 0; y < rgba.rows; ++y) {
        auto* p = rgba.ptr<cv::Vec4b>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            const uchar a = p[x][3];
            // Opaque pixels can't break the rule, so they are skipped. Elsewhere a colour of 120
            // under alpha 100 becomes 100.
            if (a == 255) continue;
            for (int c = 0; c < 3; ++c) p[x][c] = std::min(p[x][c], a);
        }
    }
}

// Unsharp mask over all four channels: the difference from the blurred copy is added amount times.
// With 100 against a blurred 90 and amount 0.5 the result is 150 - 45 = 105, and flat areas stay
// as they are.
void sharpen(cv::Mat& rgba, double sigma, double amount) {
    if (amount == 0.0) return;
    cv::Mat blurred;
    cv::GaussianBlur(rgba, blurred, cv::Size(), sigma);
    cv::addWeighted(rgba, 1.0 + amount, blurred, -amount, 0.0, rgba);
}

void reduceNoise(cv::Mat& rgba, float level, float sharpness) {
    // OpenCV's bilateral filter accepts one or three channels and can't work in place, hence the
    // separate alpha plane and the separate output.
    cv::Mat rgb, alpha, smooth;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    cv::extractChannel(rgba, alpha, 3);
    cv::bilateralFilter(rgb, smooth, kBilateralDiameterPx, level * kNoiseToColourSigma, kBilateralSpaceSigmaPx);
    cv::Mat planes[] = {smooth, alpha};
    // Pairs of source and target channel. Sources are numbered across both planes, so 0 to 2 are
    // the smoothed colours and 3 is the alpha.
    int order[] = {0, 0, 1, 1, 2, 2, 3, 3};
    cv::mixChannels(planes, 2, &rgba, 1, order, 4);
    sharpen(rgba, kNoiseSharpenSigmaPx, sharpness * kNoiseSharpenGain);
}

// Adds the luminance detail to every colour channel, leaving chroma alone.
void sharpenLuminance(cv::Mat& rgba, double sharpness, double radius) {
    cv::Mat luma, blurred;
    cv::cvtColor(rgba, luma, cv::COLOR_RGBA2GRAY);
    cv::GaussianBlur(luma, blurred, cv::Size(), radius);
    for (int y = 0; y < rgba.rows; ++y) {
        auto* p = rgba.ptr<cv::Vec4b>(y);
        const uchar* l = luma.ptr<uchar>(y);
        const uchar* b = blurred.ptr<uchar>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            // Positive where a pixel is brighter than its surroundings, negative where darker.
            // Luma 120 against a blurred 110 at sharpness 0.85 adds 8.5 to each colour.
            const double detail = sharpness * (static_cast<int>(l[x]) - static_cast<int>(b[x]));
            for (int c = 0; c < 3; ++c) p[x][c] = cv::saturate_cast<uchar>(p[x][c] + detail);
        }
    }
}

// Stretches the luminance range to the full scale, the same gain for every
// channel so hues stay; modest gains only.
void autoTone(cv::Mat& rgba) {
    cv::Mat luma;
    cv::cvtColor(rgba, luma, cv::COLOR_RGBA2GRAY);
    long long histogram[256] = {};
    for (int y = 0; y < luma.rows; ++y) {
        const uchar* l = luma.ptr<uchar>(y);
        for (int x = 0; x < luma.cols; ++x) ++histogram[l[x]];
    }
    // In an image of 1,000,000 pixels, 5000 may be ignored at each end.
    const long long clip = static_cast<long long>(kToneClipShare * static_cast<double>(luma.total()));
    int lo = 0, hi = 255;
    // Each level is counted before the test, so lo stops on the level whose pixels take the total
    // past the clip count. The second loop does the same downwards from 255.
    for (long long seen = 0; lo < 255 && (seen += histogram[lo]) <= clip;) ++lo;
    for (long long seen = 0; hi > 0 && (seen += histogram[hi]) <= clip;) --hi;
    // A nearly flat image is left alone, as stretching it would mostly amplify noise; this also
    // rules out a division by zero below.
    if (hi - lo < kToneMinRange) return;
    // For lo 50 and hi 200 the gain would be 1.7 and is held at 1.6. Around the centre of 125, an
    // opaque 50 then maps to 7.5 and 200 to 247.5, so the range ends up centred on the scale.
    const double gain = std::min(255.0 / (hi - lo), kMaxToneGain);
    if (gain <= 1.0) return;
    const double centre = (lo + hi) / 2.0;
    for (int y = 0; y < rgba.rows; ++y) {
        auto* p = rgba.ptr<cv::Vec4b>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            const double a = p[x][3] / 255.0;
            // Both offsets are weighted by alpha because the colour is premultiplied; without
            // that, fully transparent pixels would pick up colour.
            for (int c = 0; c < 3; ++c) p[x][c] = cv::saturate_cast<uchar>((p[x][c] - centre * a) * gain + 127.5 * a);
        }
    }
}

} // namespace

QImage renderChain(const QImage& image, const ChainSettings& settings) {
    QImage source = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (source.isNull()) renderFailed();
    // The clone gives the stages memory of their own, independent of source.
    cv::Mat work =
        cv::Mat(source.height(), source.width(), CV_8UC4, source.bits(), static_cast<size_t>(source.bytesPerLine()))
            .clone();

    // Done before enlarging, while noise still spans few pixels and the small filter can reach it.
    if (settings.noiseLevel > 0.0f) reduceNoise(work, settings.noiseLevel, settings.noiseSharpness);

    double exactWidth = work.cols, exactHeight = work.rows;
    for (std::size_t i = 0; i < settings.plan.passes.size(); ++i) {
        const double step = settings.plan.passes[i];
        // Sizes are tracked unrounded so that rounding does not build up over the passes. The last
        // pass takes the planned size itself, so the result matches the plan exactly: 4000x3000
        // goes to 8000x6000, then 12288x9216.
        exactWidth *= step;
        exactHeight *= step;
        const bool last = i + 1 == settings.plan.passes.size();
        const cv::Size size = last ? cv::Size(settings.plan.width, settings.plan.height)
                                   : cv::Size(std::max(1, static_cast<int>(std::lround(exactWidth))),
                                              std::max(1, static_cast<int>(std::lround(exactHeight))));
        cv::Mat scaled;
        cv::resize(work, scaled, size, 0, 0, cv::INTER_LANCZOS4);
        // Only shares the new buffer, with no pixel copy; scaled is fresh on every pass, so the
        // next resize never writes over its own source.
        work = scaled;
        sharpen(work, settings.unsharpRadius, settings.unsharpIntensity);
    }

    if (settings.detailSharpness > 0.0) sharpenLuminance(work, settings.detailSharpness, settings.detailRadius);
    if (settings.autoTone) autoTone(work);
    clampToAlpha(work);

    QImage result(work.cols, work.rows, QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) renderFailed();
    // Copying row by row keeps this independent of the line strides of both images.
    for (int y = 0; y < work.rows; ++y) std::copy_n(work.ptr<uchar>(y), work.cols * 4, result.scanLine(y));
    return result;
}

} // namespace veskimage::upscale
