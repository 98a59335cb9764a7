#pragma once
// The drawing steps of the beautify canvas: the gradient backdrop with its
// highlight, the imitation window chrome bar, and the watermark. Coordinates
// have the origin at the canvas's top-left corner. Any thread, on the
// caller's own image.

#include <string>

#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include "GlimraCore/Model/BeautifyPresets.hpp"

namespace glimra::render {

// True for the two light backdrops, which switch the border, highlight and
// watermark colours.
bool isLightPreset(BeautifyGradientPreset preset);

// Gradient from the top-left corner to the bottom-right one with a soft white
// highlight near the top-left; nothing for `transparent`. When `skip` is
// given, that rectangle is left alone (the caller covers it opaquely).
void drawGradientBackdrop(QPainter& painter, QSizeF canvasSize, BeautifyGradientPreset preset, const QRectF& skip = {});

// The bar: fill, hairline along its lower edge, three lights, centred title.
void drawMacOSWindowChrome(QPainter& painter, const QRectF& bar, const std::string& title);

// Bottom-right corner of the canvas; nothing for text that is only blanks.
void drawWatermark(QPainter& painter, const std::string& text, QSizeF canvasSize, BeautifyGradientPreset preset);

} // namespace glimra::render
