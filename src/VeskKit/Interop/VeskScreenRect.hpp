#pragma once
// A rectangle in screen coordinates as window frames give it. The initialiser
// turns a negative or NaN size into 0; decoding keeps values unchanged.

#include <QRectF>

#include "Platform/JSON.hpp"

struct VeskScreenRect {
    double x = 0, y = 0, width = 0, height = 0;

    static VeskScreenRect make(double x, double y, double width, double height);
    // The rectangle's own origin and size, not normalised, through make().
    static VeskScreenRect fromRect(const QRectF& rect) { return make(rect.x(), rect.y(), rect.width(), rect.height()); }
    QRectF rect() const { return {x, y, width, height}; }
    bool operator==(const VeskScreenRect&) const = default;
};

void to_json(platform::JSON& json, const VeskScreenRect& value);
void from_json(const platform::JSON& json, VeskScreenRect& value);
