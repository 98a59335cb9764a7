/*
 * Turns an identity and a size into a square image in which a drawing family has painted its
 * emblem. A cached request first reduces point size and scale to a pixel edge, looks that edge up
 * in one mutex-guarded cache shared by the process, and renders only on a miss. PNG requests skip
 * the cache and render directly. Rendering maps design units to pixels once, then offers the
 * identity to the families in turn until one accepts it.
 */
#include "VeskKit/Emblems/VeskEmblemRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <QBuffer>
#include <QCache>
#include <QPainter>

#include "VeskKit/Emblems/VeskEmblemArtworkMedia.hpp"
#include "VeskKit/Emblems/VeskEmblemArtworkProductivity.hpp"
#include "VeskKit/Emblems/VeskEmblemArtworkSystemNet.hpp"
#include "VeskKit/Emblems/VeskFlatDraw.hpp"

namespace {

constexpr int kCacheEntries = 256;
constexpr qreal kMinPoints = 10;
constexpr qreal kMinScale = 1;
constexpr qreal kMaxScale = 3;
constexpr int kMinPixels = 16;
// Beyond this an emblem gains nothing; it also keeps infinite sizes drawable.
constexpr int kMaxPixels = 2048;
constexpr qreal kVisibleFraction = 0.88;
constexpr qreal kDrawnUnits = 60;
constexpr qreal kDesignCentre = 50;

// QCache owns the images and evicts the least recently used ones. Even a lookup reorders its
// entries, so reads need the mutex too.
struct EmblemCache {
    std::mutex mutex;
    QCache<QString, VeskEmblemImage> images{kCacheEntries};
};

EmblemCache& cache() {
    static EmblemCache instance;
    return instance;
}

// A display with a play triangle and a dot.
void drawEvrandel(QPainter& painter, const VeskEmblemTone& tone) {
    VeskFlatDraw::displayFrame(painter, tone);
    VeskFlatDraw::fill(painter, VeskFlatDraw::polygon({{44, 36.5}, {60, 44.5}, {44, 52.5}}), tone.primary());
    VeskFlatDraw::fillEllipse(painter, QRectF(27.8, 30.3, 6.4, 6.4), tone.accent());
}

} // namespace

qreal VeskEmblemRenderer::pointEdge(qreal pointSize) {
    // NaN is tested first because std::max(NaN, 10) would return the NaN. Infinity passes through
    // here and becomes 2048 in the next step.
    const qreal points = std::isnan(pointSize) ? kMinPoints : std::max(pointSize, kMinPoints);
    return std::min<qreal>(points, kMaxPixels);
}

int VeskEmblemRenderer::pixelSize(qreal pointSize, qreal scale) {
    const qreal factor = std::isnan(scale) ? kMaxScale : std::clamp(scale, kMinScale, kMaxScale);
    // The point edge is already limited, but scaling can leave the pixel range again: 10 points at
    // scale 1 give 10 and are raised to 16, while 2048 points at scale 3 give 6144 and are cut to
    // 2048.
    const qreal pixels = std::round(pointEdge(pointSize) * factor);
    return static_cast<int>(std::clamp<qreal>(pixels, kMinPixels, kMaxPixels));
}

QString VeskEmblemRenderer::cacheKey(VeskAppIdentity identity, int pixelSize, bool asTemplate) {
    return QStringLiteral("%1_%2_%3")
        .arg(QString::fromUtf8(identity.rawValue().data(), static_cast<qsizetype>(identity.rawValue().size())))
        .arg(pixelSize)
        .arg(asTemplate ? QStringLiteral("tpl") : QStringLiteral("glass"));
}

VeskEmblemImage VeskEmblemRenderer::image(VeskAppIdentity identity, qreal pointSize, qreal scale, bool asTemplate) {
    const qreal points = pointEdge(pointSize);
    const int pixels = pixelSize(pointSize, scale);
    const QString key = cacheKey(identity, pixels, asTemplate);
    EmblemCache& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (const VeskEmblemImage* cached = shared.images.object(key)) return *cached;
    }
    // Drawn outside the lock; when two threads race, the first stored image wins.
    auto made = std::make_unique<VeskEmblemImage>();
    made->image = render(identity, pixels);
    // The ratio comes from the final pixel edge, not from the requested scale. With 10 points at
    // scale 1 the edge is 16 pixels, so a ratio of 1.6 keeps the image 10 points wide.
    made->image.setDevicePixelRatio(pixels / points);
    made->isTemplate = asTemplate;
    std::lock_guard lock(shared.mutex);
    // Another thread may have stored this key while the lock was free. Inserting again would
    // delete its entry, so the new image is dropped instead.
    if (const VeskEmblemImage* cached = shared.images.object(key)) return *cached;
    // Copied before the insert, because the cache then owns the object and may delete it. QImage
    // shares its pixels, so the copy is cheap.
    VeskEmblemImage result = *made;
    shared.images.insert(key, made.release());
    return result;
}

QByteArray VeskEmblemRenderer::pngData(VeskAppIdentity identity, int pixelSize) {
    if (pixelSize < 1) return {};
    const QImage drawn = render(identity, pixelSize);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving also fails for the null image that render returns when its allocation fails, so that
    // case ends as empty bytes.
    if (!drawn.save(&buffer, "PNG")) return {};
    return bytes;
}

bool VeskEmblemRenderer::drawFlatEmblem(VeskAppIdentity identity, QPainter& painter, const VeskEmblemTone& tone) {
    if (VeskEmblemArtworkProductivity::draw(identity, painter, tone)) return true;
    if (identity == VeskAppIdentity::evrandel) {
        drawEvrandel(painter, tone);
        return true;
    }
    if (VeskEmblemArtworkMedia::draw(identity, painter, tone)) return true;
    return VeskEmblemArtworkSystemNet::draw(identity, painter, tone);
}

QImage VeskEmblemRenderer::render(VeskAppIdentity identity, int pixelSize, const VeskEmblemTone& tone) {
    if (pixelSize < 1) return {};
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // The image is the emblem's own layer: cut-outs remove only what the emblem drew.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Pixels per design unit. At 300 pixels k is 300 * 0.88 / 60 = 4.4, so units 20 and 80 land on
    // pixels 18 and 282.
    const qreal k = pixelSize * kVisibleFraction / kDrawnUnits;
    // Points pass through these calls in reverse order: the design centre moves to the origin, is
    // scaled there, and then moves to the middle of the image.
    painter.translate(pixelSize / 2.0, pixelSize / 2.0);
    painter.scale(k, k);
    painter.translate(-kDesignCentre, -kDesignCentre);
    // The result is ignored, so an identity without a drawing still yields an image of the
    // requested size.
    drawFlatEmblem(identity, painter, tone);
    painter.end();
    return image;
}
