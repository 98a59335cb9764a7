#pragma once
// The element operations every emblem is drawn with, and the shapes several
// emblems share. Coordinates are in the emblem design space: 100 by 100
// units, origin at the top left, y downwards. Each element is drawn in its
// own saved painter state, so nothing leaks from one element to the next.
// Angles are degrees from +x towards +y (clockwise on screen); an arc runs
// from its start to its end angle through increasing angles.
// Any thread; draws only into the painter it is given.

#include <initializer_list>

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "VeskKit/Emblems/VeskEmblemTone.hpp"

class QPainter;

class VeskFlatDraw {
public:
    VeskFlatDraw() = delete;

    // Fills with the non-zero winding rule.
    static void fill(QPainter& painter, const QPainterPath& path, const VeskFlatPaint& paint);
    // Strokes with round caps and joins.
    static void stroke(QPainter& painter, const QPainterPath& path, const VeskFlatPaint& paint, qreal width);
    static void fillEllipse(QPainter& painter, const QRectF& bounds, const VeskFlatPaint& paint);
    static void strokeEllipse(QPainter& painter, const QRectF& bounds, const VeskFlatPaint& paint, qreal width);
    static void strokeArc(QPainter& painter, QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees,
                          const VeskFlatPaint& paint, qreal width);

    static QPainterPath roundedRect(const QRectF& rect, qreal radius);
    static QPainterPath polyline(std::initializer_list<QPointF> points);
    static QPainterPath polygon(std::initializer_list<QPointF> points);
    static QPainterPath arc(QPointF centre, qreal radius, qreal startDegrees, qreal endDegrees);
    static QPointF onCircle(QPointF centre, qreal radius, qreal degrees);

    // A monitor: a soft screen outlined in the primary colour, and its foot.
    static void displayFrame(QPainter& painter, const VeskEmblemTone& tone);
    // A page with its top right corner folded over.
    static void foldedSheet(QPainter& painter, const VeskEmblemTone& tone);
    // A shield in two halves with a gap down the middle; the same in every tone.
    static void splitShield(QPainter& painter, const VeskEmblemTone& tone);
};
