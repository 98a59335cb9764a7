/*
 * Turns a preset's gradient stops into Qt colours; a preset without stops gives an empty list.
 */
#include "GlimraViewModel/Editor/BeautifySwatches.hpp"

namespace glimra {

std::vector<QColor> swatchColors(BeautifyGradientPreset preset) {
    std::vector<QColor> colors;
    for (const GradientStop& stop : stops(preset)) colors.push_back(QColor::fromRgbF(stop.r, stop.g, stop.b, 1.0));
    return colors;
}

} // namespace glimra
