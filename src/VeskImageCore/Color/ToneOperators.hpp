#pragma once
// The pixel operators of the tone engine on straight (unpremultiplied) sRGB
// values in 0...1. Exposure and white balance work in linear light; the others
// on the encoded values, like a colour grader's controls.

#include <array>

namespace veskimage::tone {

struct Rgb {
    float r, g, b;
};

float toLinear(float encoded);
float toEncoded(float linear);
float luma(const Rgb& c);  // Rec. 709 weights

Rgb exposure(Rgb c, float stops);
// Saturation around luma, then brightness, then contrast around mid grey.
Rgb colorControls(Rgb c, float contrast, float saturation, float brightness);
// Raises the saturation of muted colours more than that of saturated ones.
Rgb vibrance(Rgb c, float amount);

// Channel gains that move the white point from `neutralKelvin` to `targetKelvin`
// (a lower target warms), normalised to keep luminance.
std::array<float, 3> whiteBalanceGains(double neutralKelvin, double targetKelvin);
Rgb whiteBalance(Rgb c, const std::array<float, 3>& gains);

Rgb chromeLook(Rgb c);    // punchier colour and contrast, a touch warm
Rgb processLook(Rgb c);   // muted, cool cast with lifted blue shadows
Rgb noirLook(Rgb c);      // high-contrast monochrome, R = G = B

// Darkening factor at distance `d` (in radii) from the centre.
float vignetteFactor(float distanceInRadii, float intensity);

} // namespace veskimage::tone
