/*
 * Maps text styles to pixel sizes through a table and builds fonts from them. The style overloads
 * of font() all end in the qreal one.
 */
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

#include <cmath>

#include <QStringList>

namespace {

constexpr int kStyleCount = static_cast<int>(VeskTextStyle::caption2) + 1;
// Indexed by the enum's value, so entries follow its order and caption2 must stay last.
constexpr int kPixelSizes[kStyleCount] = {26, 22, 17, 15, 13, 13, 12, 11, 10, 10, 10};

} // namespace

namespace vesk {

int pixelSize(VeskTextStyle style) { return kPixelSizes[static_cast<int>(style)]; }

QFont font(VeskTextStyle style) {
    return font(style, style == VeskTextStyle::headline ? QFont::DemiBold : QFont::Normal);
}

QFont font(VeskTextStyle style, QFont::Weight weight) { return font(static_cast<qreal>(pixelSize(style)), weight); }

QFont font(qreal points, QFont::Weight weight) {
    QFont result(QStringLiteral("Inter"));
    result.setFamilies(QStringList{QStringLiteral("Inter"), QStringLiteral("DejaVu Sans")});
    result.setStyleHint(QFont::SansSerif);
    // Qt needs a pixel size above zero; 12.5 rounds to 13.
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    result.setWeight(weight);
    return result;
}

} // namespace vesk
