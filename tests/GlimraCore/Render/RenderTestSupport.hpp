#pragma once
// Small fixtures and pixel probes for the renderer tests.

#include <cmath>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QUuid>

#include "GlimraCore/Model/AnnotationItem.hpp"

namespace rendertest {

inline QImage solidImage(int width, int height, QColor color = QColor(255, 255, 255)) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return image;
}

// Red grows with x, green with y: every region has its own colour.
inline QImage rampImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1), 90));
    return image;
}

// Black and white squares of `cell` pixels.
inline QImage checkerImage(int width, int height, int cell) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, ((x / cell + y / cell) % 2) ? Qt::black : Qt::white);
    return image;
}

inline AnnotationItem item(AnnotationTool tool, GlimraPoint start, GlimraPoint end,
                           AnnotationColor color = AnnotationColor::crimson, double strokeWidth = 4) {
    return AnnotationItem(QUuid::createUuid(), tool, start, end, {}, color, strokeWidth, {}, 1, 12, 2.5);
}

inline int colorDistance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) +
           std::abs(a.alpha() - b.alpha());
}

inline QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

inline double luma(QColor c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); }

// Number of pixels that differ between two images of the same size.
inline int changedPixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row)) ++count;
    return count;
}

} // namespace rendertest
