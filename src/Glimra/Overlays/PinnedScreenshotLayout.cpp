/*
 * Computes a pin's size, position, zoom and opacity without keeping any state. pinWheelStep turns
 * a wheel event into a signed delta and says whether it fades or zooms; pinFaded or pinZoomed then
 * applies that delta within its limits.
 */
#include "Glimra/Overlays/PinnedScreenshotLayout.hpp"

#include <algorithm>
#include <cmath>

namespace glimra::overlays {

QSizeF pinPanelSize(QSize pixels, qreal backingScale) {
    const qreal scale = std::max<qreal>(1.0, backingScale);
    const qreal w = pixels.width() / scale;
    const qreal h = pixels.height() / scale;
    // A picture of 2880 × 1800 pixels at scale 2 is 1440 × 900 points; the width gives the smaller
    // factor, 560 / 1440, so the panel becomes 560 × 350. The inner max avoids dividing by zero.
    const qreal fit = std::min({1.0, kPinFitBox.width() / std::max(w, 1.0), kPinFitBox.height() / std::max(h, 1.0)});
    return QSizeF(std::max(kPinMinimum.width(), std::round(w * fit)),
                  std::max(kPinMinimum.height(), std::round(h * fit)));
}

QPointF pinOrigin(const QRectF& area, QSizeF size, int openPins) {
    // With 7 pins open, 7 % 6 = 1 shifts the new one by 26 points.
    const qreal d = (std::max(openPins, 0) % kPinCascadeSteps) * kPinCascadePoints;
    return QPointF(area.center().x() - size.width() / 2 + d, area.center().y() - size.height() / 2 + d);
}

qreal clampPinScale(qreal scale) {
    // Negated so that NaN, which fails every ordering comparison, lands here too.
    if (!(scale > kPinMinimumScale)) return kPinMinimumScale; // NaN too
    return std::min(scale, kPinMaximumScale);
}

QRectF scaledPinFrame(const QRectF& frame, QSizeF base, qreal scale) {
    const QSizeF size(std::round(base.width() * scale), std::round(base.height() * scale));
    return QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

std::optional<PinWheelStep> pinWheelStep(QPoint pixelDelta, QPoint angleDelta, bool alt) {
    const auto pick = [alt](QPoint p) { return qreal(alt ? p.x() : p.y()); };
    const bool precise = !pixelDelta.isNull();
    const qreal dy = precise ? pick(pixelDelta) : pick(angleDelta) / 120.0;
    if (std::abs(dy) <= 0.05) return std::nullopt;
    // One notch of 120 gives a delta of 2.5, which pinZoomed turns into a scale change of 0.0375.
    return PinWheelStep{alt, dy * (precise ? 0.35 : 2.5)};
}

qreal pinZoomed(qreal scale, qreal delta) { return clampPinScale(scale + delta * 0.015); }

qreal pinFaded(qreal opacity, qreal delta) { return std::clamp(opacity + delta * 0.012, kPinOpacityFloor, 1.0); }

} // namespace glimra::overlays
