/*
 * Converts floating-point geometry to Qt's integer types, giving nothing as soon as one number
 * does not fit; windowRect builds on windowPoint for its corner.
 */
#include "Platform/WindowSystem/WindowGeometry.hpp"

#include <climits>

#include "Platform/Numbers.hpp"

namespace platform {

std::optional<QPoint> windowPoint(QPointF point) {
    const auto x = numbers::roundToInt(point.x());
    const auto y = numbers::roundToInt(point.y());
    if (!x || !y) return std::nullopt;
    return QPoint(*x, *y);
}

std::optional<QRect> windowRect(QRectF rect) {
    const auto origin = windowPoint(rect.topLeft());
    const auto width = numbers::roundToInt(rect.width());
    const auto height = numbers::roundToInt(rect.height());
    // Signs are tested after rounding: a width of -0.4 becomes 0 and passes, -0.6 becomes -1 and
    // is refused.
    if (!origin || !width || !height || *width < 0 || *height < 0) return std::nullopt;
    // The far edge must fit as well: QRect keeps it as an int.
    if (static_cast<long long>(origin->x()) + *width > INT_MAX ||
        static_cast<long long>(origin->y()) + *height > INT_MAX)
        return std::nullopt;
    return QRect(*origin, QSize(*width, *height));
}

} // namespace platform
