/*
 * Builds paths in design units and paints them through two basic operations, fill and stroke, on
 * which the ellipse, arc and shared-shape helpers rest. Both save the painter, set the composition
 * mode and ink from the paint, draw, and restore. Since a cut-out acts on what is already in the
 * painter, the order of calls decides what it removes.
 */
#include "VeskKit/Emblems/VeskFlatDraw.hpp"

#include <cmath>
#include <numbers>

#include <QPainter>

namespace {

constexpr qreal kFrameStrokeWidth = 3;
constexpr qreal kFootAlpha = 0.82;
constexpr qreal kShieldRightAlpha = 0.46;
constexpr qreal kFoldCutout = 0.55;

// Destination-out uses only the alpha of the ink, which is why a cut-out can be painted in black.
void applyPaint(QPainter& painter, const VeskFlatPaint& paint) {
    painter.setCompositionMode(paint.isCutout() ? QPainter::CompositionMode_DestinationOut
                                                : QPainter::CompositionMode_SourceOver);
}

} // namespace

void VeskFlatDraw::fill(QPainter& painter, const QPainterPath& path, const VeskFlatPaint& paint) {
    painter.save();
    applyPaint(painter, paint);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paint.ink());
    // The fill rule belongs to the path, so it is set on a copy. Under the default odd-even rule,
    // overlapping subpaths would leave holes.
    QPainterPath winding = path;
    winding.setFillRule(Qt::WindingFill);
    painter.drawPath(winding);
    painter.restore();
}

void VeskFlatDraw::stroke(QPainter& painter, const QPainterPath& path, const VeskFlatPaint& paint, qreal width) {
    painter.save();
    applyPaint(painter, paint);
    painter.setPen(QPen(paint.ink(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void VeskFlatDraw::fillEllipse(QPainter& painter, const QRectF& bounds, const VeskFlatPaint& paint) {
    QPainterPath path;
    path.addEllipse(bounds);
    fill(painter, path, paint);
}

void VeskFlatDraw::strokeEllipse(QPainter& painter, const QRectF& bounds, const VeskFlatPaint& paint, qreal width) {
    QPainterPath path;
    path.addEllipse(bounds);
    stroke(painter, path, paint, width);
}

void VeskFlatDraw::strokeArc(QPainter& painter, QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees,
                             const VeskFlatPaint& paint, qreal width) {
    stroke(painter, arc(centre, radius, startDegrees, endDegrees), paint, width);
}

QPainterPath VeskFlatDraw::roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The first point starts the path and each later one adds a segment, so an empty list gives an
// empty path.
QPainterPath VeskFlatDraw::polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath VeskFlatDraw::polygon(std::initializer_list<QPointF> points) {
    QPainterPath path = polyline(points);
    // Closing adds the last edge and makes a stroke join at the first point instead of ending
    // there in two caps.
    path.closeSubpath();
    return path;
}

QPainterPath VeskFlatDraw::arc(QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees) {
    // Qt counts angles counter-clockwise on screen; the design space counts them clockwise.
    const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(bounds, -startDegrees);
    // Both start and sweep are negated. From 0 to 90 the sweep is -90, which runs from the right
    // of the centre to below it. An arc across +x needs an end above 360: 300 to 420 sweeps 120
    // degrees from upper right to lower right.
    path.arcTo(bounds, -startDegrees, -(endDegrees - startDegrees));
    return path;
}

QPointF VeskFlatDraw::onCircle(QPointF centre, qreal radius, qreal degrees) {
    const qreal radians = degrees * std::numbers::pi / 180;
    // With y downwards, a positive sine moves down, so 90 degrees lies below the centre, matching
    // the angles of arc.
    return {centre.x() + radius * std::cos(radians), centre.y() + radius * std::sin(radians)};
}

void VeskFlatDraw::displayFrame(QPainter& painter, const VeskEmblemTone& tone) {
    const QPainterPath screen = roundedRect(QRectF(21, 25, 58, 39), 8.5);
    fill(painter, screen, tone.soft());
    // Drawn after the soft fill, the outline is centred on the screen's edge and reaches 1.5 units
    // to either side, from 19.5 to 80.5 across.
    stroke(painter, screen, tone.primary(), kFrameStrokeWidth);
    fill(painter, roundedRect(QRectF(38, 70, 24, 4.6), 2.3), tone.primaryAlpha(kFootAlpha));
}

void VeskFlatDraw::foldedSheet(QPainter& painter, const VeskEmblemTone& tone) {
    QPainterPath sheet;
    sheet.moveTo(33, 22);
    sheet.lineTo(56, 22);
    sheet.lineTo(73, 39);
    sheet.lineTo(73, 72);
    // Control points 3.3 units along a 6-unit corner approximate a quarter circle; the other
    // rounded corners repeat this.
    sheet.cubicTo(73, 75.3, 70.3, 78, 67, 78);
    sheet.lineTo(33, 78);
    sheet.cubicTo(29.7, 78, 27, 75.3, 27, 72);
    sheet.lineTo(27, 28);
    sheet.cubicTo(27, 24.7, 29.7, 22, 33, 22);
    sheet.closeSubpath();

    QPainterPath fold;
    fold.moveTo(56, 22);
    fold.lineTo(56, 34);
    fold.cubicTo(56, 36.8, 58.2, 39, 61, 39);
    fold.lineTo(73, 39);
    fold.closeSubpath();

    // The sheet must come first: on white glass the fold removes 55 % of the coverage beneath it,
    // leaving a fainter corner.
    fill(painter, sheet, tone.primary());
    fill(painter, fold, tone.isWhiteGlass() ? VeskFlatPaint::cutout(kFoldCutout) : tone.accent());
}

void VeskFlatDraw::splitShield(QPainter& painter, const VeskEmblemTone& tone) {
    QPainterPath left;
    left.moveTo(48.7, 23);
    left.lineTo(27, 31.4);
    left.cubicTo(27, 49.4, 33.8, 65.4, 48.7, 76);
    left.closeSubpath();

    // Mirrors the left half about x = 50, so each pair of x values adds up to 100, as 48.7 and
    // 51.3 do. Changing one half alone breaks the symmetry or the 2.6-unit gap.
    QPainterPath right;
    right.moveTo(51.3, 23);
    right.lineTo(73, 31.4);
    right.cubicTo(73, 49.4, 66.2, 65.4, 51.3, 76);
    right.closeSubpath();

    fill(painter, left, tone.primary());
    fill(painter, right, tone.primaryAlpha(kShieldRightAlpha));
}
