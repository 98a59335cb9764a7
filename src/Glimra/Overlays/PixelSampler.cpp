/*
 * Maps points in a y-up view to pixels of a top-down still and reads colours there. Both lookups
 * scale the point, flip its y and clamp the result, so a point beyond the edge yields the nearest
 * pixel or patch inside.
 */
#include "Glimra/Overlays/PixelSampler.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/Numbers.hpp"

// A backing scale below 1, including 0, is raised to 1.
PixelSampler::PixelSampler(QImage still, qreal viewHeight, qreal backingScale)
    : still_(std::move(still)), viewHeight_(viewHeight), scale_(std::max<qreal>(1.0, backingScale)) {}

std::optional<QPoint> PixelSampler::pixelUnder(QPointF viewPoint) const {
    if (still_.isNull()) return std::nullopt;
    const auto column = platform::numbers::roundToInt(viewPoint.x() * scale_);
    // Flips y before scaling: with a height of 900, y = 890 and scale 2 the row is 20.
    const auto row = platform::numbers::roundToInt((viewHeight_ - viewPoint.y()) * scale_);
    if (!column || !row) return std::nullopt;
    return QPoint(std::clamp(*column, 0, still_.width() - 1), std::clamp(*row, 0, still_.height() - 1));
}

std::optional<QColor> PixelSampler::colorAt(QPointF viewPoint) const {
    const auto pixel = pixelUnder(viewPoint);
    if (!pixel) return std::nullopt;
    // A translucent pixel shows as it would over black.
    const QColor c = still_.pixelColor(*pixel).toRgb();
    // Adding 127 rounds the division to the nearest value: 200 at alpha 128 gives 25727 / 255 =
    // 100.
    const auto over = [&](int channel) { return (channel * c.alpha() + 127) / 255; };
    return QColor(over(c.red()), over(c.green()), over(c.blue()));
}

std::optional<QRect> PixelSampler::patchAround(QPointF viewPoint, int side) const {
    // A still smaller than the patch would make the upper clamp bounds below negative.
    if (still_.isNull() || still_.width() < side || still_.height() < side) return std::nullopt;
    const qreal half = side / 2.0;
    const auto left = platform::numbers::roundToInt(viewPoint.x() * scale_ - half);
    const auto top = platform::numbers::roundToInt((viewHeight_ - viewPoint.y()) * scale_ - half);
    if (!left || !top) return std::nullopt;
    return QRect(std::clamp(*left, 0, still_.width() - side), std::clamp(*top, 0, still_.height() - side), side, side);
}

namespace glimra::overlays {

std::string hexText(const QColor& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const QColor rgb = color.toRgb();
    std::string text = "#";
    for (const int channel : {rgb.red(), rgb.green(), rgb.blue()}) {
        // High four bits first: 200 becomes C and then 8.
        text += kDigits[(channel >> 4) & 0xF];
        text += kDigits[channel & 0xF];
    }
    return text;
}

} // namespace glimra::overlays
