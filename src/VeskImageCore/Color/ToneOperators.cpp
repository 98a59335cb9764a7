/*
 * Computes tone changes one pixel at a time, with plain functions that keep no state. Exposure and
 * white balance decode to linear light, scale and encode again; the looks are built from the same
 * colour controls and luma that callers use directly. Results may leave 0...1, so a caller has to
 * limit them before storing bytes.
 */
#include "VeskImageCore/Color/ToneOperators.hpp"

#include <algorithm>
#include <cmath>

namespace veskimage::tone {

namespace {

constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;
constexpr double kMinKelvin = 1667, kMaxKelvin = 25000;

// An amount of 0 gives the grey, 1 the original colour, and more than 1 pushes the channels
// further from the grey.
RGB mixToward(const RGB& from, float grey, float amount) {
    return {grey + (from.r - grey) * amount, grey + (from.g - grey) * amount, grey + (from.b - grey) * amount};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Planckian locus chromaticity (Kim et al. cubic fit), then linear sRGB of that white.
std::array<double, 3> blackbodyWhite(double kelvin) {
    // Holds the temperature in the range of the cubic fit; the pieces below switch at 2222 K and
    // 4000 K.
    const double t = std::clamp(kelvin, kMinKelvin, kMaxKelvin);
    const double t2 = t * t, t3 = t2 * t;
    const double x = t <= 4000 ? -0.2661239e9 / t3 - 0.2343589e6 / t2 + 0.8776956e3 / t + 0.179910
                               : -3.0258469e9 / t3 + 2.1070379e6 / t2 + 0.2226347e3 / t + 0.240390;
    const double x2 = x * x, x3 = x2 * x;
    const double y = t <= 2222   ? -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683
                     : t <= 4000 ? -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867
                                 : 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
    // Turns the chromaticity into XYZ with Y fixed at 1, which the matrix below takes to linear
    // sRGB.
    const double X = x / y, Y = 1.0, Z = (1 - x - y) / y;
    return {3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
            0.0557 * X - 0.2040 * Y + 1.0570 * Z};
}

} // namespace

float toLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float toEncoded(float v) {
    // Negative light becomes 0 here, but values above 1 pass through and stay above 1.
    v = std::max(v, 0.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}
float luma(const RGB& c) { return kLumaR * c.r + kLumaG * c.g + kLumaB * c.b; }

RGB exposure(RGB c, float stops) {
    // Each stop doubles linear light: an encoded 0.5 is about 0.214 linear, +1 stop makes it
    // 0.428, and that encodes to about 0.686.
    const float gain = std::exp2(stops);
    return {toEncoded(toLinear(c.r) * gain), toEncoded(toLinear(c.g) * gain), toEncoded(toLinear(c.b) * gain)};
}

RGB colorControls(RGB c, float contrast, float saturation, float brightness) {
    RGB out = mixToward(c, luma(c), saturation);
    out = {out.r + brightness, out.g + brightness, out.b + brightness};
    return {(out.r - 0.5f) * contrast + 0.5f, (out.g - 0.5f) * contrast + 0.5f, (out.b - 0.5f) * contrast + 0.5f};
}

RGB vibrance(RGB c, float amount) {
    const float chroma = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    // With amount 0.5, a chroma of 0.2 gives a saturation factor of 1.4, while a chroma of 0.9
    // gives only 1.05.
    return mixToward(c, luma(c), 1.0f + amount * (1.0f - clamp01(chroma)));
}

std::array<float, 3> whiteBalanceGains(double neutralKelvin, double targetKelvin) {
    const auto from = blackbodyWhite(neutralKelvin);
    const auto to = blackbodyWhite(targetKelvin);
    std::array<double, 3> gains{to[0] / from[0], to[1] / from[1], to[2] / from[2]};
    // Dividing by the weighted sum of the gains keeps the luminance of neutral greys; equal
    // temperatures give gains of 1.
    const double y = kLumaR * gains[0] + kLumaG * gains[1] + kLumaB * gains[2];
    return {static_cast<float>(gains[0] / y), static_cast<float>(gains[1] / y), static_cast<float>(gains[2] / y)};
}

RGB whiteBalance(RGB c, const std::array<float, 3>& gains) {
    return {toEncoded(toLinear(c.r) * gains[0]), toEncoded(toLinear(c.g) * gains[1]),
            toEncoded(toLinear(c.b) * gains[2])};
}

RGB chromeLook(RGB c) {
    const RGB graded = colorControls(c, 1.1f, 1.22f, 0.0f);
    return {graded.r * 1.03f + 0.01f, graded.g, graded.b * 0.96f};
}

RGB processLook(RGB c) {
    const RGB graded = colorControls(c, 1.05f, 0.85f, 0.0f);
    // Weights the tint by darkness: black ends near 0.046 in blue, while white gets no lift.
    const float shadow = 1.0f - clamp01(luma(graded));
    return {graded.r * 0.95f, graded.g * 0.98f + 0.015f * shadow, graded.b * 0.97f + 0.07f * shadow};
}

RGB noirLook(RGB c) {
    const float l = clamp01((luma(c) - 0.5f) * 1.35f + 0.5f);
    return {l, l, l};
}

float vignetteFactor(float d, float intensity) {
    // The factor is 1 up to distance 0.45 and reaches full strength at 1.25. At 0.85, t and the
    // ramp are both 0.5, so intensity 1.4 gives 0.3.
    const float t = clamp01((d - 0.45f) / 0.8f);
    const float ramp = t * t * (3.0f - 2.0f * t);
    return std::max(0.0f, 1.0f - intensity * ramp);
}

} // namespace veskimage::tone
