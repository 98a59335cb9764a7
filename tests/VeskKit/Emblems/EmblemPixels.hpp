#pragma once
// Reads emblem pictures at design-space points (100 by 100 units, y down,
// the units 20 to 80 across 88 % of the edge).

#include <cmath>

#include <QImage>
#include <QPainter>

namespace emblemtest {

inline qreal unitsToPixels(int edge) { return edge * 0.88 / 60; }

inline QPoint pixelOf(const QImage& image, qreal x, qreal y) {
    const qreal k = unitsToPixels(image.width());
    return QPoint(static_cast<int>(std::floor(image.width() / 2.0 + (x - 50) * k)),
                  static_cast<int>(std::floor(image.height() / 2.0 + (y - 50) * k)));
}

inline QColor colorAt(const QImage& image, qreal x, qreal y) { return image.pixelColor(pixelOf(image, x, y)); }
inline int alphaAt(const QImage& image, qreal x, qreal y) { return colorAt(image, x, y).alpha(); }

// A transparent square whose painter draws in design units.
struct DesignCanvas {
    explicit DesignCanvas(int edge, QColor ground = Qt::transparent)
        : image(edge, edge, QImage::Format_ARGB32_Premultiplied) {
        image.fill(ground);
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal k = unitsToPixels(edge);
        painter.translate(edge / 2.0, edge / 2.0);
        painter.scale(k, k);
        painter.translate(-50, -50);
    }
    QImage finish() {
        painter.end();
        return image;
    }
    QImage image;
    QPainter painter;
};

} // namespace emblemtest
