#pragma once
// Window positions and sizes that come from outside (saved panel frames,
// monitor geometry scaled by a pixel ratio) turned into integers only after a
// finiteness and range check. Any thread.

#include <optional>

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace platform {

// Rounded halves away from zero; nothing when a coordinate is NaN, infinite
// or outside int.
std::optional<QPoint> windowPoint(QPointF point);
// As above; also nothing for a negative width or height.
std::optional<QRect> windowRect(QRectF rect);

} // namespace platform
