#pragma once
// Soft shadows and glows for the renderer: the alpha of what a drawing paints,
// blurred and tinted, laid under the drawing. Used from any thread on the
// painter of the calling thread's own image.

#include <functional>
#include <optional>

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

struct DropShadow {
    QPointF offset;  // in image pixels, +y toward the bottom of the image
    double blur = 0; // the blur's standard deviation is blur / 2
    QColor color;    // its alpha scales the shadow
};

namespace glimra::render {

// Paints `draw` on `target` (identity transform, device pixels) with the
// shadow of what it paints underneath. `bounds` must hold everything `draw`
// paints. When `coveredByDrawing` is given, the drawing paints that rectangle
// opaquely, so the shadow is not composed there.
// Only the shadow that `caster` would cast; `caster` itself is not drawn.
void paintShadow(QPainter& target, const QRectF& bounds, const DropShadow& shadow,
                 const std::function<void(QPainter&)>& caster, std::optional<QRectF> coveredByDrawing = std::nullopt);

void paintWithShadow(QPainter& target, const QRectF& bounds, const DropShadow& shadow,
                     const std::function<void(QPainter&)>& draw, std::optional<QRectF> coveredByDrawing = std::nullopt);

} // namespace glimra::render
