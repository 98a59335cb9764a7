#pragma once
// Shorthands the emblem families draw with: design-space shapes written the
// way the drawings are laid out (rectangles as x, y, width, height).

#include <QPainter>
#include <QPainterPath>

#include "VeskKit/Emblems/VeskEmblemTone.hpp"
#include "VeskKit/Emblems/VeskFlatDraw.hpp"

namespace vesk::emblem::detail {

inline QPainterPath rrect(qreal x, qreal y, qreal w, qreal h, qreal r) {
    return VeskFlatDraw::roundedRect(QRectF(x, y, w, h), r);
}

inline QPainterPath line(qreal x1, qreal y1, qreal x2, qreal y2) {
    return VeskFlatDraw::polyline({{x1, y1}, {x2, y2}});
}

inline QRectF circle(qreal cx, qreal cy, qreal r) { return QRectF(cx - r, cy - r, 2 * r, 2 * r); }

inline QPainterPath oval(const QRectF& bounds) {
    QPainterPath path;
    path.addEllipse(bounds);
    return path;
}

inline QPainterPath diamond(qreal cx, qreal cy, qreal r) {
    return VeskFlatDraw::polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
}

inline void fill(QPainter& p, const QPainterPath& path, const VeskFlatPaint& paint) {
    VeskFlatDraw::fill(p, path, paint);
}

inline void stroke(QPainter& p, const QPainterPath& path, const VeskFlatPaint& paint, qreal width) {
    VeskFlatDraw::stroke(p, path, paint, width);
}

inline void disc(QPainter& p, qreal cx, qreal cy, qreal r, const VeskFlatPaint& paint) {
    VeskFlatDraw::fillEllipse(p, circle(cx, cy, r), paint);
}

inline void ring(QPainter& p, qreal cx, qreal cy, qreal r, const VeskFlatPaint& paint, qreal width) {
    VeskFlatDraw::strokeEllipse(p, circle(cx, cy, r), paint, width);
}

inline void arc(QPainter& p, qreal cx, qreal cy, qreal r, qreal from, qreal to, const VeskFlatPaint& paint,
                qreal width) {
    VeskFlatDraw::strokeArc(p, QPointF(cx, cy), r, from, to, paint, width);
}

// Erases `path` at full strength on white glass, so a thin transparent gap
// separates the shape drawn next from what lies behind it; nothing in a flat tone.
inline void halo(QPainter& p, const VeskEmblemTone& tone, const QPainterPath& path) {
    if (tone.isWhiteGlass()) fill(p, path, VeskFlatPaint::cutout(1));
}

// The paint a drawing picks by tone: `glass` on white glass, `flat` otherwise.
inline VeskFlatPaint byTone(const VeskEmblemTone& tone, const VeskFlatPaint& glass, const VeskFlatPaint& flat) {
    return tone.isWhiteGlass() ? glass : flat;
}

// A filled triangle at the end of an arc, pointing along the arc's direction
// of travel (increasing angles when `forward`).
inline QPainterPath arcHead(qreal cx, qreal cy, qreal r, qreal degrees, bool forward, qreal length, qreal halfWidth) {
    const QPointF at = VeskFlatDraw::onCircle(QPointF(cx, cy), r, degrees);
    const QPointF radial = (at - QPointF(cx, cy)) / r;
    const QPointF tangent = forward ? QPointF(-radial.y(), radial.x()) : QPointF(radial.y(), -radial.x());
    const QPointF tip = at + tangent * length;
    const QPointF back = at - tangent * (length * 0.25);
    return VeskFlatDraw::polygon({tip, back + radial * halfWidth, back - radial * halfWidth});
}

} // namespace vesk::emblem::detail
