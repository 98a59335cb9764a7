/*
 * Builds brush points in two ways: the constructor limits its values, while decoding from JSON
 * keeps them as stored. Code that reads decoded points therefore can't rely on the ranges.
 */
#include "VeskImageCore/Retouch/VeskBrushStrokePoint.hpp"

namespace {

constexpr double kMinRadius = 0.004;
constexpr double kMaxRadius = 0.25;

// NaN fails both comparisons and comes back unchanged. A radius of 0.5 becomes 0.25.
double limited(double value, double lo, double hi) {
    if (value <= lo) return lo;
    if (value > hi) return hi;
    return value;
}

} // namespace

VeskBrushStrokePoint::VeskBrushStrokePoint(double x, double y, double normalizedRadius)
    : x(limited(x, 0, 1)), y(limited(y, 0, 1)), normalizedRadius(limited(normalizedRadius, kMinRadius, kMaxRadius)) {}

VeskBrushStrokePoint VeskBrushStrokePoint::unclamped(double x, double y, double normalizedRadius) {
    // Starts from the default constructor because the one with three arguments would clamp.
    VeskBrushStrokePoint point;
    point.x = x;
    point.y = y;
    point.normalizedRadius = normalizedRadius;
    return point;
}

void to_json(platform::JSON& json, const VeskBrushStrokePoint& point) {
    json = platform::JSON{{"x", point.x}, {"y", point.y}, {"normalizedRadius", point.normalizedRadius}};
}

void from_json(const platform::JSON& json, VeskBrushStrokePoint& point) {
    using platform::json::required;
    point = VeskBrushStrokePoint::unclamped(required<double>(json, "x"), required<double>(json, "y"),
                                            required<double>(json, "normalizedRadius"));
}
