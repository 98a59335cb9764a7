#pragma once
// The suite's type scale. Sizes are logical pixels; Inter stands for the
// system UI font. GUI thread only (fonts are Qt GUI objects).

#include <QFont>

enum class VeskTextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
};

namespace vesk {

// The style's size in logical pixels.
int pixelSize(VeskTextStyle style);
// The style's font; headline is semibold unless a weight is given.
QFont font(VeskTextStyle style);
QFont font(VeskTextStyle style, QFont::Weight weight);
// A font of a given size in points (logical pixels); fractions round to the nearest pixel.
QFont font(qreal points, QFont::Weight weight = QFont::Normal);

} // namespace vesk
