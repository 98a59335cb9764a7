/*
 * Derives the paints of a tone from its two colours and its white-glass flag. On white glass,
 * details become cut-outs that remove coverage; in a flat tone the same calls return colours, so
 * drawings can use one set of calls for both.
 */
#include "VeskKit/Emblems/VeskEmblemTone.hpp"

#include <algorithm>

namespace {

constexpr qreal kWhiteGlassPrimaryAlpha = 0.98;
constexpr qreal kWhiteGlassAccentAlpha = 0.72;
constexpr qreal kOnPrimaryAccentCutout = 0.86;
constexpr qreal kCutoutGain = 1.15;
constexpr qreal kCutoutFloor = 0.55;

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QColor VeskFlatPaint::ink() const { return kind_ == Kind::color ? color_ : withAlpha(QColor(0, 0, 0), alpha_); }

// Only the field that matters for the kind is compared.
bool VeskFlatPaint::operator==(const VeskFlatPaint& other) const {
    if (kind_ != other.kind_) return false;
    return kind_ == Kind::color ? color_ == other.color_ : alpha_ == other.alpha_;
}

const VeskEmblemTone& VeskEmblemTone::whiteGlass() {
    static const VeskEmblemTone tone(QColor::fromRgbF(1, 1, 1, kWhiteGlassPrimaryAlpha),
                                     QColor::fromRgbF(1, 1, 1, kWhiteGlassAccentAlpha), true);
    return tone;
}

QColor VeskEmblemTone::flatCutoutColor() { return QColor(238, 241, 247); }

// The alpha replaces the colour's own and is not multiplied with it: 0.46 on white glass gives
// 0.46, not 0.98 * 0.46.
VeskFlatPaint VeskEmblemTone::primaryAlpha(qreal alpha) const {
    return VeskFlatPaint::color(withAlpha(primaryColor_, alpha));
}

VeskFlatPaint VeskEmblemTone::accentAlpha(qreal alpha) const {
    return VeskFlatPaint::color(withAlpha(accentColor_, alpha));
}

VeskFlatPaint VeskEmblemTone::onPrimaryAccent() const {
    return isWhiteGlass_ ? VeskFlatPaint::cutout(kOnPrimaryAccentCutout) : accent();
}

VeskFlatPaint VeskEmblemTone::cutout(qreal alpha) const {
    // For example, 0.3 becomes 0.345 and is raised to 0.55, 0.6 becomes 0.69, and 0.9 becomes
    // 1.035 and is limited to 1.
    if (isWhiteGlass_) return VeskFlatPaint::cutout(std::min(std::max(alpha * kCutoutGain, kCutoutFloor), 1.0));
    return VeskFlatPaint::color(withAlpha(flatCutoutColor(), alpha));
}
