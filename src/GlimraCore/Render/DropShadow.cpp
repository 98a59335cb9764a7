#include "GlimraCore/Render/DropShadow.hpp"

#include <algorithm>
#include <cmath>

#include <QImage>

#include "GlimraCore/Render/PixelBlur.hpp"

namespace {

// Past three standard deviations a Gaussian has shed over 99.7 % of its weight.
constexpr double kShadowReachInSigmas = 3;
// Large blurs are computed on a mask this many times smaller per step of
// sigma, then scaled up smoothly: a wide shadow carries no fine detail.
constexpr double kSigmaPerDownscaleStep = 4;
constexpr int kMaxDownscale = 8;

} // namespace

void paintWithShadow(QPainter& target, const QRectF& bounds, const DropShadow& shadow,
                     const std::function<void(QPainter&)>& draw, std::optional<QRectF> coveredByDrawing) {
    const double sigma = std::max(shadow.blur, 0.0) / 2;
    const bool castsShadow = shadow.color.alpha() > 0 && bounds.isValid() && std::isfinite(sigma);
    if (castsShadow) {
        const double reach = std::ceil(kShadowReachInSigmas * sigma) + 2;
        const QRectF device(0, 0, target.device()->width(), target.device()->height());
        const QRectF casterArea = device.translated(-shadow.offset).adjusted(-reach, -reach, reach, reach);
        const QRect layerRect = bounds.adjusted(-reach, -reach, reach, reach).intersected(casterArea).toAlignedRect();
        const int scale = std::clamp(static_cast<int>(sigma / kSigmaPerDownscaleStep), 1, kMaxDownscale);
        const QSize maskSize((layerRect.width() + scale - 1) / scale, (layerRect.height() + scale - 1) / scale);
        QImage mask = maskSize.isEmpty() ? QImage() : QImage(maskSize, QImage::Format_Alpha8);
        if (!mask.isNull()) {
            mask.fill(0);
            {
                QPainter painter(&mask);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(1.0 / scale, 1.0 / scale);
                painter.translate(-layerRect.topLeft());
                draw(painter);
            }
            renderpixels::gaussianBlur({mask.bits(), mask.width(), mask.height(), mask.bytesPerLine(), 1}, sigma / scale);

            QImage tinted(maskSize, QImage::Format_RGBA8888_Premultiplied);
            const QColor c = shadow.color.toRgb();
            const double a = c.alphaF();
            const double r = c.redF() * a, g = c.greenF() * a, b = c.blueF() * a;
            for (int y = 0; y < maskSize.height(); ++y) {
                const uchar* m = mask.constScanLine(y);
                uchar* out = tinted.scanLine(y);
                for (int x = 0; x < maskSize.width(); ++x) {
                    const double k = m[x];
                    out[4 * x] = static_cast<uchar>(std::lround(r * k));
                    out[4 * x + 1] = static_cast<uchar>(std::lround(g * k));
                    out[4 * x + 2] = static_cast<uchar>(std::lround(b * k));
                    out[4 * x + 3] = static_cast<uchar>(std::lround(a * k));
                }
            }

            const QRectF placed = QRectF(layerRect).translated(shadow.offset);
            const QRectF placedFull(placed.topLeft(), QSizeF(maskSize) * scale);
            target.save();
            target.setRenderHint(QPainter::SmoothPixmapTransform, scale > 1);
            auto compose = [&](const QRectF& part) {
                const QRectF piece = part.intersected(placedFull);
                if (piece.isEmpty()) return;
                const QRectF source((piece.x() - placedFull.x()) / scale, (piece.y() - placedFull.y()) / scale,
                                    piece.width() / scale, piece.height() / scale);
                target.drawImage(piece, tinted, source);
            };
            if (coveredByDrawing && coveredByDrawing->intersects(placedFull)) {
                const QRectF hole = coveredByDrawing->intersected(placedFull);
                compose(QRectF(placedFull.left(), placedFull.top(), placedFull.width(), hole.top() - placedFull.top()));
                compose(QRectF(placedFull.left(), hole.bottom(), placedFull.width(), placedFull.bottom() - hole.bottom()));
                compose(QRectF(placedFull.left(), hole.top(), hole.left() - placedFull.left(), hole.height()));
                compose(QRectF(hole.right(), hole.top(), placedFull.right() - hole.right(), hole.height()));
            } else {
                compose(placedFull);
            }
            target.restore();
        }
    }
    draw(target);
}
