#include "GlimraCore/Render/DropShadow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QImage>

#include "GlimraCore/Render/PixelBlur.hpp"

namespace {

// Past three standard deviations a Gaussian has shed over 99.7 % of its weight.
constexpr double kShadowReachInSigmas = 3;
// Blurs are computed on a mask this many times smaller per pixel of
// sigma, then scaled up bilinearly: a soft shadow carries no fine detail, and
// the remaining blur on the small mask stays above one pixel.
constexpr double kSigmaPerDownscaleStep = 1.0;
constexpr int kMaxDownscale = 8;
constexpr int kFixedOne = 256; // bilinear weights in 1/256
// A shadow spread wider than this is drawn at this width: it is a faint haze
// either way, and the cap bounds the mask's size.
constexpr double kMaxShadowSigma = 1024;

// Columns [begin, end) of a mask row that hold anything.
struct Run {
    int begin;
    int end;
};

// Per mask row, the runs of non-zero values widened by one pixel on each side
// (the bilinear reach), so empty stretches are never visited.
std::vector<std::vector<Run>> nonZeroRuns(const QImage& mask) {
    const int width = mask.width();
    std::vector<std::vector<Run>> rows(mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* m = mask.constScanLine(y);
        auto& runs = rows[y];
        for (int x = 0; x < width;) {
            if (m[x] == 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && m[end] != 0) ++end;
            const Run run{std::max(x - 1, 0), std::min(end + 1, width)};
            if (!runs.empty() && runs.back().end >= run.begin)
                runs.back().end = run.end;
            else
                runs.push_back(run);
            x = end;
        }
    }
    return rows;
}

// round(x / 255) for 0 <= x <= 65535.
inline int div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Lays `mask` (blurred, `scale` times smaller, its top-left corner at
// `origin` in canvas pixels, with a zero border of one mask pixel) over the
// canvas in `color`, bilinearly scaled up, source-over, skipping `covered`.
void composeMask(QImage& canvas, const QImage& mask, int scale, QPointF origin, const QColor& color,
                 std::optional<QRectF> covered) {
    const double alpha = color.alphaF();
    const int ca = static_cast<int>(std::lround(alpha * 255));
    // Bytes in memory: R, G, B, A for the canonical format, B, G, R, A for
    // Qt's ARGB32 words.
    const bool bgra = canvas.format() == QImage::Format_ARGB32_Premultiplied;
    const int red = static_cast<int>(std::lround(color.redF() * alpha * 255));
    const int cg = static_cast<int>(std::lround(color.greenF() * alpha * 255));
    const int blue = static_cast<int>(std::lround(color.blueF() * alpha * 255));
    const int cr = bgra ? blue : red;
    const int cb = bgra ? red : blue;
    const auto runs = nonZeroRuns(mask);
    const int mw = mask.width(), mh = mask.height();
    // Canvas pixel centre -> mask coordinate, and the canvas range whose
    // samples stay inside the mask (its border is zero, so nothing is lost).
    auto toMask = [scale](double t, double o) { return (t + 0.5 - o) / scale - 0.5; };
    auto firstInside = [scale](double o) { return static_cast<int>(std::ceil(o + 0.5 * scale - 0.5)); };
    auto endInside = [scale](double o, int extent) {
        return static_cast<int>(std::ceil(o + (extent - 0.5) * scale - 0.5));
    };

    const int xBegin = std::max(0, firstInside(origin.x()));
    const int xEnd = std::min(canvas.width(), endInside(origin.x(), mw - 1));
    const int yBegin = std::max(0, firstInside(origin.y()));
    const int yEnd = std::min(canvas.height(), endInside(origin.y(), mh - 1));
    if (xBegin >= xEnd || yBegin >= yEnd) return;

    std::vector<int> u0(xEnd - xBegin), fu(xEnd - xBegin);
    for (int x = xBegin; x < xEnd; ++x) {
        const double u = toMask(x, origin.x());
        u0[x - xBegin] = std::clamp(static_cast<int>(std::floor(u)), 0, mw - 2);
        fu[x - xBegin] = static_cast<int>((u - u0[x - xBegin]) * kFixedOne);
    }
    // Only pixels wholly inside `covered` are skipped.
    QRect hole;
    if (covered)
        hole = QRect(QPoint(static_cast<int>(std::ceil(covered->left())), static_cast<int>(std::ceil(covered->top()))),
                     QPoint(static_cast<int>(std::floor(covered->right())) - 1,
                            static_cast<int>(std::floor(covered->bottom())) - 1));

    std::vector<Run> spans, merged;
    for (int y = yBegin; y < yEnd; ++y) {
        const double v = toMask(y, origin.y());
        const int v0 = std::clamp(static_cast<int>(std::floor(v)), 0, mh - 2);
        const int fv = static_cast<int>((v - v0) * kFixedOne);
        spans.assign(runs[v0].begin(), runs[v0].end());
        spans.insert(spans.end(), runs[v0 + 1].begin(), runs[v0 + 1].end());
        if (spans.empty()) continue;
        // The two rows' runs may overlap; each pixel must be composed once.
        std::sort(spans.begin(), spans.end(), [](const Run& a, const Run& b) { return a.begin < b.begin; });
        merged.clear();
        for (const Run& run : spans) {
            if (!merged.empty() && merged.back().end + 1 >= run.begin)
                merged.back().end = std::max(merged.back().end, run.end);
            else
                merged.push_back(run);
        }
        const uchar* r0 = mask.constScanLine(v0);
        const uchar* r1 = mask.constScanLine(v0 + 1);
        uchar* out = canvas.scanLine(y);
        const bool rowHasHole = covered && y >= hole.top() && y <= hole.bottom();
        int done = xBegin; // canvas columns before this one are composed
        for (const Run& span : merged) {
            const int from = std::max(done, static_cast<int>(std::floor((span.begin - 0.5) * scale + origin.x())));
            const int to = std::min(xEnd, static_cast<int>(std::ceil((span.end + 0.5) * scale + origin.x())) + 1);
            for (int x = from; x < to; ++x) {
                if (rowHasHole && x >= hole.left() && x <= hole.right()) {
                    x = hole.right();
                    continue;
                }
                const int i = x - xBegin;
                const int a0 = u0[i], wu = fu[i];
                const int top = r0[a0] * (kFixedOne - wu) + r0[a0 + 1] * wu;
                const int bottom = r1[a0] * (kFixedOne - wu) + r1[a0 + 1] * wu;
                const int m = (top * (kFixedOne - fv) + bottom * fv + (1 << 15)) >> 16;
                if (m == 0) continue;
                const int a = div255(ca * m);
                const int keep = 255 - a;
                uchar* px = out + 4 * x;
                px[0] = static_cast<uchar>(div255(cr * m) + div255(px[0] * keep));
                px[1] = static_cast<uchar>(div255(cg * m) + div255(px[1] * keep));
                px[2] = static_cast<uchar>(div255(cb * m) + div255(px[2] * keep));
                px[3] = static_cast<uchar>(a + div255(px[3] * keep));
            }
            done = std::max(done, to);
        }
    }
}

// The same through QPainter, for targets that are not canonical images.
void drawMask(QPainter& target, const QImage& mask, int scale, QPointF origin, const QColor& color) {
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.drawImage(0, 0, mask);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    target.save();
    target.setRenderHint(QPainter::SmoothPixmapTransform, scale > 1);
    target.drawImage(QRectF(origin, QSizeF(mask.size()) * scale), tinted);
    target.restore();
}

} // namespace

namespace glimra::render {

void paintWithShadow(QPainter& target, const QRectF& bounds, const DropShadow& shadow,
                     const std::function<void(QPainter&)>& draw, std::optional<QRectF> coveredByDrawing) {
    paintShadow(target, bounds, shadow, draw, coveredByDrawing);
    draw(target);
}

void paintShadow(QPainter& target, const QRectF& bounds, const DropShadow& shadow,
                 const std::function<void(QPainter&)>& draw, std::optional<QRectF> coveredByDrawing) {
    const double sigma = std::min(std::max(shadow.blur, 0.0) / 2, kMaxShadowSigma);
    if (shadow.color.alpha() > 0 && bounds.isValid() && std::isfinite(sigma) && std::isfinite(shadow.offset.y()) &&
        std::isfinite(shadow.offset.x())) {
        const double reach = std::ceil(kShadowReachInSigmas * sigma) + 2;
        const QRectF device(0, 0, target.device()->width(), target.device()->height());
        const QRectF casterArea = device.translated(-shadow.offset).adjusted(-reach, -reach, reach, reach);
        const QRect layerRect = bounds.adjusted(-reach, -reach, reach, reach).intersected(casterArea).toAlignedRect();
        const int scale = std::clamp(static_cast<int>(sigma / kSigmaPerDownscaleStep), 1, kMaxDownscale);
        // One zero mask pixel on every side keeps bilinear samples inside.
        const QSize maskSize((layerRect.width() + scale - 1) / scale + 2, (layerRect.height() + scale - 1) / scale + 2);
        QImage mask = layerRect.isEmpty() ? QImage() : QImage(maskSize, QImage::Format_Alpha8);
        if (!mask.isNull()) {
            mask.fill(0);
            {
                QPainter painter(&mask);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(1, 1);
                painter.scale(1.0 / scale, 1.0 / scale);
                painter.translate(-layerRect.topLeft());
                draw(painter);
            }
            gaussianBlur({mask.bits(), mask.width(), mask.height(), mask.bytesPerLine(), 1}, sigma / scale);
            const QPointF origin = QPointF(layerRect.topLeft()) + shadow.offset - QPointF(scale, scale);
            auto* canvas = dynamic_cast<QImage*>(target.device());
            if (canvas &&
                (canvas->format() == QImage::Format_RGBA8888_Premultiplied ||
                 canvas->format() == QImage::Format_ARGB32_Premultiplied) &&
                target.transform().isIdentity() && !target.hasClipping())
                composeMask(*canvas, mask, scale, origin, shadow.color.toRgb(), coveredByDrawing);
            else
                drawMask(target, mask, scale, origin, shadow.color.toRgb());
        }
    }
}

} // namespace glimra::render
