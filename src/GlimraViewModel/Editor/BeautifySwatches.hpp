#pragma once
// The colours the views draw a beautify preset's swatch with: one opaque sRGB
// colour per stop, in gradient order, components as the preset gives them.

#include <vector>

#include <QColor>

#include "GlimraCore/Model/BeautifyPresets.hpp"

namespace glimra {

std::vector<QColor> swatchColors(BeautifyGradientPreset preset);

} // namespace glimra
