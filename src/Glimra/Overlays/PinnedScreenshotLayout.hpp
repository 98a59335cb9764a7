#pragma once
// A pin's arithmetic: the panel size a picture gets, where the n-th pin
// opens, scaling about the centre, and what a wheel step does. Points in
// Qt's global top-left space.

#include <optional>

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace glimra::overlays {

inline constexpr QSizeF kPinFitBox{560, 440};
inline constexpr QSizeF kPinMinimum{180, 110};
inline constexpr qreal kPinMinimumScale = 0.4, kPinMaximumScale = 2.5;
inline constexpr qreal kPinOpacityFloor = 0.22;
inline constexpr int kPinCascadeSteps = 6;
inline constexpr qreal kPinCascadePoints = 26;

// Shrunk (never grown) into 560 × 440, then at least 180 × 110.
QSizeF pinPanelSize(QSize pixels, qreal backingScale);
// Centred on `area`, cascading 26 points right and down per open pin, starting over after six.
QPointF pinOrigin(const QRectF& area, QSizeF size, int openPins);
qreal clampPinScale(qreal scale);
// `base` × scale, rounded, centred on `frame`'s centre.
QRectF scaledPinFrame(const QRectF& frame, QSizeF base, qreal scale);

struct PinWheelStep {
    bool fade = false; // else zoom
    qreal delta = 0;
};
// A wheel event's step: pixel deltas × 0.35, else notches (angle / 120) × 2.5;
// with Alt the horizontal component (X11 turns Alt+wheel sideways). Nothing
// for a step of at most 0.05.
std::optional<PinWheelStep> pinWheelStep(QPoint pixelDelta, QPoint angleDelta, bool alt);
qreal pinZoomed(qreal scale, qreal delta);
qreal pinFaded(qreal opacity, qreal delta);

} // namespace glimra::overlays
