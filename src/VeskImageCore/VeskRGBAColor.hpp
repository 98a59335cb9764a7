#pragma once
// The colour value of the image engines: four components in 0...1.

#include <cstdint>

#include <QColor>

#include "Platform/JSON.hpp"

struct VeskRGBAColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    VeskRGBAColor() = default;
    // Clamps each component into 0...1 (a NaN becomes 0).
    VeskRGBAColor(double red, double green, double blue, double alpha);
    // 0xRRGGBB; the top byte is ignored and the alpha is stored as given.
    static VeskRGBAColor fromHex(std::uint32_t hex, double alpha);
    // Stores the components as given, the way decoding does.
    static VeskRGBAColor unclamped(double red, double green, double blue, double alpha);

    static const VeskRGBAColor white;
    static const VeskRGBAColor black;
    static const VeskRGBAColor clear;

    // For drawing; components outside 0...1 are limited there.
    QColor toQColor() const;

    friend bool operator==(const VeskRGBAColor&, const VeskRGBAColor&) = default;
};

void to_json(platform::JSON& json, const VeskRGBAColor& color);
void from_json(const platform::JSON& json, VeskRGBAColor& color);
