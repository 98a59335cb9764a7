/*
 * Builds a rectangle with non-negative sizes and converts rectangles to and from a JSON object
 * with four required numbers.
 */
#include "VeskKit/Interop/VeskScreenRect.hpp"

#include <cmath>

#include "VeskKit/Interop/LiveStatusCoding.hpp"

namespace json = platform::json;
using namespace vesk::suite::coding;

VeskScreenRect VeskScreenRect::make(double x, double y, double width, double height) {
    // NaN needs its own test, since value < 0 is false for it. A size of -5 or NaN becomes 0, 12.5
    // stays.
    auto size = [](double value) { return std::isnan(value) || value < 0 ? 0.0 : value; };
    return {x, y, size(width), size(height)};
}

void to_json(platform::JSON& j, const VeskScreenRect& v) {
    j = platform::JSON::object();
    j["x"] = finite(v.x, "x");
    j["y"] = finite(v.y, "y");
    j["width"] = finite(v.width, "width");
    j["height"] = finite(v.height, "height");
}

void from_json(const platform::JSON& j, VeskScreenRect& v) {
    requireObject(j, "screen rectangle");
    v.x = json::required<double>(j, "x");
    v.y = json::required<double>(j, "y");
    v.width = json::required<double>(j, "width");
    v.height = json::required<double>(j, "height");
}
