/*
 * Builds colours in two ways, clamped by the constructor or exactly as given by unclamped, and
 * converts them for Qt and JSON. Hex input and decoding take the unclamped way, so the range is
 * applied again when a QColor is made.
 */
#include "VeskImageCore/VeskRGBAColor.hpp"

#include "Platform/Numbers.hpp"

namespace {

double unit(double value) { return platform::numbers::clamp(value, 0.0, 1.0); }

} // namespace

const VeskRGBAColor VeskRGBAColor::white{1, 1, 1, 1};
const VeskRGBAColor VeskRGBAColor::black{0, 0, 0, 1};
const VeskRGBAColor VeskRGBAColor::clear{0, 0, 0, 0};

VeskRGBAColor::VeskRGBAColor(double red, double green, double blue, double alpha)
    : r(unit(red)), g(unit(green)), b(unit(blue)), a(unit(alpha)) {}

VeskRGBAColor VeskRGBAColor::fromHex(std::uint32_t hex, double alpha) {
    // 0xFF8000 gives red 255/255 = 1, green 128/255, about 0.502, and blue 0.
    return unclamped(((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha);
}

VeskRGBAColor VeskRGBAColor::unclamped(double red, double green, double blue, double alpha) {
    VeskRGBAColor color;
    color.r = red;
    color.g = green;
    color.b = blue;
    color.a = alpha;
    return color;
}

QColor VeskRGBAColor::toQColor() const {
    return QColor::fromRgbF(static_cast<float>(unit(r)), static_cast<float>(unit(g)), static_cast<float>(unit(b)),
                            static_cast<float>(unit(a)));
}

void to_json(platform::JSON& json, const VeskRGBAColor& color) {
    json = platform::JSON{{"r", color.r}, {"g", color.g}, {"b", color.b}, {"a", color.a}};
}

void from_json(const platform::JSON& json, VeskRGBAColor& color) {
    using platform::json::required;
    // The four reads finish before the assignment, so a throw leaves the colour unchanged; their
    // order among themselves is unspecified.
    color = VeskRGBAColor::unclamped(required<double>(json, "r"), required<double>(json, "g"),
                                     required<double>(json, "b"), required<double>(json, "a"));
}
