#pragma once
// A recogniser's box (normalised, origin at the bottom left) as the pixels it
// covers in a picture of `size` (origin at the top left), its edges rounded
// outwards, and back. Pure; any thread.

#include <cmath>

#include <QRect>
#include <QRectF>
#include <QSize>

namespace glimra::privacy {

inline QRect pixelBox(const QRectF& normalised, QSize size) {
    return QRect(QPoint(int(std::floor(normalised.left() * size.width())),
                        int(std::floor((1.0 - normalised.bottom()) * size.height()))),
                 QPoint(int(std::ceil(normalised.right() * size.width())) - 1,
                        int(std::ceil((1.0 - normalised.top()) * size.height())) - 1));
}

// The recogniser's box of the pixel columns [left, right) over the pixel
// rows of `rows` in a picture of `size`: the inverse of pixelBox.
inline QRectF normalisedBox(double left, double right, const QRect& rows, QSize size) {
    const double w = size.width(), h = size.height();
    return QRectF(left / w, 1.0 - (rows.bottom() + 1) / h, (right - left) / w, rows.height() / h);
}

} // namespace glimra::privacy
