/*
 * Turns an icon name into a tinted pixmap, with two caches behind it. pixmap looks for a finished
 * image first; on a miss it asks renderer for the parsed SVG, draws it, recolours it and stores
 * the result. clearCache drops the pixmaps but keeps the parsed SVGs, so later requests redraw
 * without reading those files again.
 */
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

#include <cmath>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const QString kBundledIconFolder = QStringLiteral(":/vesk/icons");

// Keeps keys stable for scales such as 1.25 that are not exact in binary.
qreal roundedScale(qreal devicePixelRatio) { return std::round(devicePixelRatio * 100.0) / 100.0; }

} // namespace

VeskIconRegistry& VeskIconRegistry::shared() {
    static VeskIconRegistry registry(kBundledIconFolder);
    return registry;
}

VeskIconRegistry::VeskIconRegistry(QString resourceFolder) : folder_(std::move(resourceFolder)) {}

// Defined here because the map's unique_ptr needs the full QSvgRenderer type, which the header
// only declares.
VeskIconRegistry::~VeskIconRegistry() = default;

bool VeskIconRegistry::contains(const QString& name) const {
    return renderers_.count(name) != 0 || QFile::exists(folder_ + QLatin1Char('/') + name + QStringLiteral(".svg"));
}

// The map owns the renderer, and the returned pointer stays valid as more names are added. A
// failed load is not remembered, so the file is tried again next time.
QSvgRenderer* VeskIconRegistry::renderer(const QString& name) {
    if (auto found = renderers_.find(name); found != renderers_.end()) return found->second.get();
    auto loaded = std::make_unique<QSvgRenderer>(folder_ + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!loaded->isValid()) return nullptr;
    return renderers_.emplace(name, std::move(loaded)).first->second.get();
}

QPixmap VeskIconRegistry::pixmap(const QString& name, int logicalSize, qreal devicePixelRatio, const QColor& tint) {
    if (logicalSize <= 0 || !std::isfinite(devicePixelRatio) || devicePixelRatio <= 0) return {};
    const qreal scale = roundedScale(devicePixelRatio);
    const auto key = std::make_tuple(name, logicalSize, scale, tint.rgba());
    if (auto found = pixmaps_.find(key); found != pixmaps_.end()) return found->second;

    QSvgRenderer* svg = renderer(name);
    if (!svg) return {};
    // Rounds up so the drawing is not short of pixels: 14 at scale 1.25 is 17.5, so 18.
    const int devicePixels = static_cast<int>(std::ceil(logicalSize * scale));
    QImage image(devicePixels, devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The drawing's coverage becomes the mask the tint is poured into.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg->render(&painter, QRectF(0, 0, devicePixels, devicePixels));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    // Set after painting; earlier it would scale the painter's coordinates, which are device
    // pixels here.
    image.setDevicePixelRatio(scale);
    QPixmap result = QPixmap::fromImage(std::move(image));
    pixmaps_.emplace(key, result);
    return result;
}
