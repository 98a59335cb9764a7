#pragma once
// Where an aspect-fitted still frame lies in the preview, and which
// normalized focus point (0…1 from the top left of the frame) a click there
// sets. Pure values; any thread.

#include <optional>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "GlimraCore/Model/Geometry.hpp"

namespace glimra::videostudio {

// The image's rectangle, centred in `available`; empty when any side is not positive.
QRectF fittedImageRect(QSizeF image, QSizeF available);
// The focus a click at `point` sets, each axis clamped to 0…1 (a click in the
// margin takes the nearest edge); none for an image rectangle of a pixel or less.
std::optional<GlimraPoint> focusPointForClick(const QRectF& imageRect, QPointF point);
// The centre of the focus marker for a keyframe's focus point.
QPointF focusMarkerCentre(const QRectF& imageRect, GlimraPoint focus);

} // namespace glimra::videostudio
