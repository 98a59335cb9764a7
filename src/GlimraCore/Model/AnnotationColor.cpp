/*
 * Converts a colour to QColor for drawing and to and from JSON, clamping only for drawing, so an
 * out-of-range component is kept as stored.
 */
#include "GlimraCore/Model/AnnotationColor.hpp"

#include "GlimraCore/Model/ModelCoding.hpp"

namespace json = platform::json;

QColor AnnotationColor::toQColor() const {
    // Clamped again because components can be assigned or decoded unchecked: a red of 1.2 is drawn
    // as 1.
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(alpha)));
}

QColor AnnotationColor::withAlpha(double newAlpha) const {
    return QColor::fromRgbF(float(unit(red)), float(unit(green)), float(unit(blue)), float(unit(newAlpha)));
}

void to_json(platform::JSON& out, const AnnotationColor& c) {
    using glimra::coding::finite;
    out = platform::JSON::object();
    out["red"] = finite(c.red, "red");
    out["green"] = finite(c.green, "green");
    out["blue"] = finite(c.blue, "blue");
    out["alpha"] = finite(c.alpha, "alpha");
}

void from_json(const platform::JSON& in, AnnotationColor& c) {
    glimra::coding::requireObject(in, "colour");
    // Filled apart from the target, so a missing key throws before `c` is touched.
    AnnotationColor decoded;
    decoded.red = json::required<double>(in, "red");
    decoded.green = json::required<double>(in, "green");
    decoded.blue = json::required<double>(in, "blue");
    decoded.alpha = json::required<double>(in, "alpha");
    c = decoded;
}
