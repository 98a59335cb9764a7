/*
 * Builds the glass look's colours as function-local statics and hands out references to them,
 * which stay valid for later calls. Surfaces, borders and text are white at differing opacities,
 * so the ground behind shows through; status and accent colours are opaque.
 */
#include "VeskKit/UI/VeskGlassTokens.hpp"

#include "VeskKit/UI/VeskColor.hpp"

namespace {

QColor white(double opacity) { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, static_cast<float>(opacity)); }

} // namespace

// Over black, 0.06 blends to about 15 of 255.
const QColor& VeskGlassTokens::surface1() {
    static const QColor c = white(0.06);
    return c;
}
const QColor& VeskGlassTokens::surface2() {
    static const QColor c = white(0.10);
    return c;
}
const QColor& VeskGlassTokens::surface3() {
    static const QColor c = white(0.16);
    return c;
}
const QColor& VeskGlassTokens::borderSubtle() {
    static const QColor c = white(0.14);
    return c;
}
const QColor& VeskGlassTokens::borderStrong() {
    static const QColor c = white(0.28);
    return c;
}
const QColor& VeskGlassTokens::textPrimary() {
    static const QColor c = white(0.96);
    return c;
}
const QColor& VeskGlassTokens::textSecondary() {
    static const QColor c = white(0.72);
    return c;
}
const QColor& VeskGlassTokens::textMuted() {
    static const QColor c = white(0.50);
    return c;
}
// The default opacity of 1.0 applies from here on.
const QColor& VeskGlassTokens::success() {
    static const QColor c = vesk::veskColor(0x3EE6A8);
    return c;
}
const QColor& VeskGlassTokens::warning() {
    static const QColor c = vesk::veskColor(0xFFB84D);
    return c;
}
const QColor& VeskGlassTokens::danger() {
    static const QColor c = vesk::veskColor(0xFF647C);
    return c;
}
// Same number as deepViolet's accent in the product palette, but held separately: change both to
// keep them equal.
const QColor& VeskGlassTokens::accentViolet() {
    static const QColor c = vesk::veskColor(0xA98BFF);
    return c;
}
const QColor& VeskGlassTokens::accentCyan() {
    static const QColor c = vesk::veskColor(0x38E8FF);
    return c;
}
