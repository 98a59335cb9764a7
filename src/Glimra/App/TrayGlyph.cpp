#include "Glimra/App/TrayGlyph.hpp"

#include <algorithm>

#include <QPainter>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};
// Outline thickness: one pixel per 16 pixels of icon, at least one.
constexpr int kPixelsPerOutlinePixel = 16;

} // namespace

QColor TrayGlyph::idleFill() { return QColor(250, 250, 250); }

QColor TrayGlyph::outline() { return QColor(16, 16, 20, 235); }

QImage TrayGlyph::render(const QString& symbolName, int size, const QColor& fill) {
    QImage result(size, size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const int ring = std::max(1, size / kPixelsPerOutlinePixel);
    // The symbol shrinks by the ring on each side so the ring is not cut off.
    const int inner = size - 2 * ring;
    if (inner <= 0) return result;
    const QPixmap dark = VeskIconRegistry::shared().pixmap(symbolName, inner, 1.0, outline());
    const QPixmap light = VeskIconRegistry::shared().pixmap(symbolName, inner, 1.0, fill);
    if (dark.isNull() || light.isNull()) return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target(ring, ring, inner, inner);
    // The dark shape, pushed a ring's width in every direction, then the fill on top.
    for (int dy = -ring; dy <= ring; ++dy) {
        for (int dx = -ring; dx <= ring; ++dx) {
            if (dx * dx + dy * dy > ring * ring + ring) continue;
            painter.drawPixmap(target.translated(dx, dy), dark);
        }
    }
    painter.drawPixmap(target, light);
    return result;
}

QIcon TrayGlyph::icon(const QString& symbolName, const QColor& fill) {
    QIcon icon;
    for (const int size : kIconSizes) {
        const QImage image = render(symbolName, size, fill);
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
