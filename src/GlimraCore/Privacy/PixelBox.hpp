#pragma once
// A recogniser's box (normalised, origin at the bottom left) as the pixels it
// covers in a picture of `size` (origin at the top left), its edges rounded
// outwards. Pure; any thread.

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

} // namespace glimra::privacy
