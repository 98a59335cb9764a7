#pragma once
// One dab of the eraser brush in normalised coordinates (origin top-left).

#include "Platform/JSON.hpp"

struct VeskBrushStrokePoint {
    double x = 0;                    // fraction of the width, 0...1
    double y = 0;                    // fraction of the height, 0...1
    double normalizedRadius = 0.004; // fraction of the longer side, 0.004...0.25

    VeskBrushStrokePoint() = default;
    // Clamps x and y into 0...1 and the radius into 0.004...0.25.
    VeskBrushStrokePoint(double x, double y, double normalizedRadius);
    // Stores the values as given, the way decoding does.
    static VeskBrushStrokePoint unclamped(double x, double y, double normalizedRadius);

    friend bool operator==(const VeskBrushStrokePoint&, const VeskBrushStrokePoint&) = default;
};

void to_json(platform::JSON& json, const VeskBrushStrokePoint& point);
void from_json(const platform::JSON& json, VeskBrushStrokePoint& point);
