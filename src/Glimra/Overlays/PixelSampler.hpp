#pragma once
// Reads pixels of a frozen screen still for the overlays that show one: the
// colour under the pointer and the small patch the loupe enlarges. Points
// are in the overlay's own y-up space (origin at the screen's bottom-left);
// the still's pixels have a top-left origin. Holds the still by value
// (implicitly shared). Any thread, one object per thread.

#include <optional>
#include <string>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

class PixelSampler {
public:
    // `viewHeight` in points; `backingScale` pixels per point, at least 1.
    PixelSampler(QImage still, qreal viewHeight, qreal backingScale);

    const QImage& still() const { return still_; }
    qreal backingScale() const { return scale_; }

    // The pixel under a view point, clamped into the still; nothing for a
    // point that is not finite or an empty still.
    std::optional<QPoint> pixelUnder(QPointF viewPoint) const;
    // The colour of that pixel, opaque.
    std::optional<QColor> colorAt(QPointF viewPoint) const;
    // The `side`-pixel square around that pixel, kept inside the still, in
    // the still's pixel coordinates; nothing when the still is smaller.
    std::optional<QRect> patchAround(QPointF viewPoint, int side) const;

private:
    QImage still_;
    qreal viewHeight_;
    qreal scale_;
};

namespace glimra::overlays {

// "#RRGGBB" in upper case.
std::string hexText(const QColor& color);

} // namespace glimra::overlays
