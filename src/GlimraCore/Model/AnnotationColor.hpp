#pragma once
// An RGBA annotation colour, each component 0...1. The constructor clamps;
// assigning a component or decoding stores it unchanged.

#include <array>

#include <QColor>

#include "Platform/JSON.hpp"

struct AnnotationColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr AnnotationColor() = default;
    // Each component clamped to 0...1 (a NaN becomes 0).
    constexpr AnnotationColor(double red, double green, double blue, double alpha)
        : red(unit(red)), green(unit(green)), blue(unit(blue)), alpha(unit(alpha)) {}

    // The colour for drawing (device RGB).
    QColor toQColor() const;
    // The same red, green and blue with `alpha` clamped to 0...1; the stored
    // colour is not changed.
    QColor withAlpha(double alpha) const;

    bool operator==(const AnnotationColor&) const = default;

    static const AnnotationColor crimson;
    static const AnnotationColor amber;
    static const AnnotationColor emerald;
    static const AnnotationColor cobalt;
    static const AnnotationColor violet;
    static const AnnotationColor white;
    static const AnnotationColor obsidian;
    // The seven named colours, crimson first and obsidian last.
    static const std::array<AnnotationColor, 7> palette;

private:
    static constexpr double unit(double v) { return v > 1 ? 1 : (v >= 0 ? v : 0); }
};

inline constexpr AnnotationColor AnnotationColor::crimson{1.0, 0.34, 0.56, 1.0};
inline constexpr AnnotationColor AnnotationColor::amber{1.0, 0.78, 0.24, 1.0};
inline constexpr AnnotationColor AnnotationColor::emerald{0.24, 0.90, 0.66, 1.0};
inline constexpr AnnotationColor AnnotationColor::cobalt{0.36, 0.77, 1.0, 1.0};
inline constexpr AnnotationColor AnnotationColor::violet{0.69, 0.45, 1.0, 1.0};
inline constexpr AnnotationColor AnnotationColor::white{0.98, 0.98, 0.99, 1.0};
inline constexpr AnnotationColor AnnotationColor::obsidian{0.10, 0.09, 0.14, 1.0};
inline constexpr std::array<AnnotationColor, 7> AnnotationColor::palette{crimson, amber, emerald, cobalt,
                                                                         violet,  white, obsidian};

// {"red", "green", "blue", "alpha"}; decoding requires all four and stores them
// as read. Throws platform::JSONError.
void to_json(platform::JSON& json, const AnnotationColor& color);
void from_json(const platform::JSON& json, AnnotationColor& color);
