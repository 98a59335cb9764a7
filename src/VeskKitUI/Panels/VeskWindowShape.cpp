/*
 * Flattens a rounded rectangle into a whole-pixel polygon region; an empty rectangle gives an
 * empty region.
 */
#include "VeskKitUI/Panels/VeskWindowShape.hpp"

#include <algorithm>

#include <QPainterPath>
#include <QPolygon>

namespace vesk {

QRegion roundedWindowShape(const QRectF& rect, qreal radius) {
    if (rect.isEmpty()) return {};
    // A negative radius on 200 by 40 gives 20.
    const qreal r = radius < 0 ? std::min(rect.width(), rect.height()) / 2 : radius;
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace vesk
