#pragma once
// The pixel operators of the tone engine on straight (unpremultiplied) sRGB
// values in 0...1. Exposure and white balance work in linear light; the others
// on the encoded values, like a colour grader's controls.

#include <array>

namespace veskimage::tone {

struct RGB {
    float r, g, b;
};

float toLinear(float encoded);
float toEncoded(float linear);
float luma(const RGB& c); // Rec. 709 weights

RGB exposure(RGB c, float stops);
// Saturation around luma, then brightness, then contrast around mid grey.
RGB colorControls(RGB c, float contrast, float saturation, float brightness);
// Raises the saturation of muted colours more than that of saturated ones.
RGB vibrance(RGB c, float amount);

// Channel gains that move the white point from `neutralKelvin` to `targetKelvin`
// (a lower target warms), normalised to keep luminance.
std::array<float, 3> whiteBalanceGains(double neutralKelvin, double targetKelvin);
RGB whiteBalance(RGB c, const std::array<float, 3>& gains);

RGB chromeLook(RGB c);  // punchier colour and contrast, a touch warm
RGB processLook(RGB c); // muted, cool cast with lifted blue shadows
RGB noirLook(RGB c);    // high-contrast monochrome, R = G = B

// Darkening factor at distance `d` (in radii) from the centre.
float vignetteFactor(float distanceInRadii, float intensity);

} // namespace veskimage::tone
