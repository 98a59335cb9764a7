#pragma once
// Plain geometry values of the model: a point and an axis-aligned rectangle in
// doubles. Comparisons are exact (QPointF/QRectF compare fuzzily, which would
// make two different annotations equal). Conversions to Qt are for drawing.

#include <algorithm>

#include <QPointF>
#include <QRectF>

struct GlimraPoint {
    double x = 0;
    double y = 0;

    bool operator==(const GlimraPoint&) const = default;
    QPointF toQPointF() const { return {x, y}; }
};

// Origin plus size. Geometry queries read the rectangle with negative sizes
// flipped onto their positive side, as the platform's rectangles do.
struct GlimraRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return std::min(x, x + width); }
    double maxX() const { return std::max(x, x + width); }
    double minY() const { return std::min(y, y + height); }
    double maxY() const { return std::max(y, y + height); }

    GlimraRect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
    // Grows the rectangle by `margin` on every side.
    GlimraRect expanded(double margin) const {
        const GlimraRect s = standardized();
        return {s.x - margin, s.y - margin, s.width + 2 * margin, s.height + 2 * margin};
    }
    // The minimum edges belong to the rectangle, the maximum edges do not.
    bool contains(GlimraPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Equal when both cover the same area, whichever corner the origin names.
    bool operator==(const GlimraRect& other) const {
        const GlimraRect a = standardized();
        const GlimraRect b = other.standardized();
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    QRectF toQRectF() const { return {x, y, width, height}; }
};
