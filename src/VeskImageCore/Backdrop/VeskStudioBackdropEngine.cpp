/*
 * Composes a subject image onto a backdrop canvas whose size comes from a preset or from the image
 * itself. The subject is optionally trimmed, scaled to fit inside the padding and centred; the
 * resulting rectangle then places both shadows and the subject. Layers go on from back to front:
 * background, contact shadow, drop shadow, rounded subject, watermark. The drop shadow is blended
 * straight into the canvas bytes, so the painter is closed around that step and opened again.
 */
#include "VeskImageCore/Backdrop/VeskStudioBackdropEngine.hpp"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <opencv2/imgproc.hpp>

#include "VeskImageCore/ImagePixels.hpp"

namespace {

// Applied on both sides, so the subject's box keeps at least 1 - 2 * 0.35 = 0.3 of the canvas.
constexpr double kMaxPaddingFraction = 0.35;
constexpr std::uint8_t kTrimAlphaThreshold = 16;
// The inset on both sides and the width add up to one (0.14 + 0.72 + 0.14), which centres the
// ellipse under the subject.
constexpr double kContactInsetFraction = 0.14;
constexpr double kContactWidthFraction = 0.72;
constexpr double kContactDropFraction = 0.03;
constexpr double kContactMinBottomPixels = 4;
constexpr double kContactHeightFraction = 0.065;
constexpr double kContactMinHeightPixels = 8;
constexpr double kContactOpacityShare = 0.55;
constexpr double kShadowOffsetPerBlur = 0.25;
constexpr double kShadowMinOffsetPixels = 4;
// A drop shadow's blur value is about twice the Gaussian's standard deviation.
constexpr double kShadowSigmaPerBlur = 0.5;
// Bounds the cost of the blur: from a blur value of 1024 upwards sigma stays at 512 and the margin
// at 1538 pixels.
constexpr double kShadowMaxSigmaPixels = 512;
constexpr double kMinCornerRadius = 0.5;
constexpr double kWatermarkSizeFraction = 0.024;
constexpr double kWatermarkMinSize = 14;
constexpr double kWatermarkRightMargin = 24;
constexpr double kWatermarkMinX = 16;
constexpr double kWatermarkBaselineFromBottom = 20;
constexpr double kWatermarkGrey = 0.5;
constexpr double kWatermarkAlpha = 0.55;
constexpr int kDotsPerMeterAt72DPI = 2835; // one point per pixel for the watermark font

QColor opaque(int r, int g, int b) { return QColor(r, g, b); }

void paintBackground(QPainter& painter, const VeskStudioBackdropOptions& options, double width, double height) {
    const QRectF all(0, 0, width, height);
    // From the top-left corner to the bottom-right corner.
    QLinearGradient diagonal(QPointF(0, 0), QPointF(width, height));
    switch (options.kind) {
    // Leaves the canvas as it was created.
    case VeskBackdropKind::transparent: return;
    case VeskBackdropKind::solidColor: painter.fillRect(all, options.primaryColor.toQColor()); return;
    case VeskBackdropKind::studioGradient:
        diagonal.setColorAt(0, options.primaryColor.toQColor());
        diagonal.setColorAt(1, options.secondaryColor.toQColor());
        break;
    case VeskBackdropKind::deepSeaGlass:
        diagonal.setColorAt(0, opaque(70, 42, 125));
        diagonal.setColorAt(0.55, opaque(29, 78, 137));
        diagonal.setColorAt(1, opaque(11, 33, 36));
        break;
    }
    painter.fillRect(all, diagonal);
}

// `subject` is the rectangle in top-left coordinates.
void paintContactShadow(QPainter& painter, const QRectF& subject, double canvasHeight, double opacity) {
    // The ellipse is worked out with y pointing up and flipped back for its centre. With a canvas
    // 1000 high and a subject from y 200 to 800, bottom is 200, ey is 200 - 18 = 182, eh is 39,
    // and the centre lands at y 798.5.
    const double bottom = canvasHeight - subject.bottom(); // subject's minY, bottom-left space
    const double ex = subject.x() + kContactInsetFraction * subject.width();
    // ey is the ellipse's lower edge; the minimum keeps it 4 pixels above the canvas bottom when
    // the subject reaches that far down.
    const double ey = std::max(bottom - kContactDropFraction * subject.height(), kContactMinBottomPixels);
    const double ew = kContactWidthFraction * subject.width();
    const double eh = std::max(kContactHeightFraction * subject.height(), kContactMinHeightPixels);
    const QPointF centre(ex + ew / 2, canvasHeight - (ey + eh / 2));
    painter.save();
    painter.translate(centre);
    // A round gradient squashed vertically gives an elliptical falloff. The lower limit on the
    // width avoids dividing by zero.
    painter.scale(1, eh / std::max(ew, 1.0));
    const double radius = ew / 2;
    QRadialGradient spot(QPointF(0, 0), radius);
    QColor dark(0, 0, 0);
    dark.setAlphaF(static_cast<float>(std::clamp(kContactOpacityShare * opacity, 0.0, 1.0)));
    spot.setColorAt(0, dark);
    spot.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(spot);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    painter.restore();
}

// The drop shadow and the subject's clip share this path, so their corners match.
QPainterPath subjectShape(const QRectF& rect, double cornerRadius) {
    QPainterPath path;
    if (cornerRadius > kMinCornerRadius)
        path.addRoundedRect(rect, cornerRadius, cornerRadius);
    else
        path.addRect(rect);
    return path;
}

// The shadow comes from the subject's rounded shape and is drawn before, and
// outside of, the clip that rounds the subject, so it shows around the corners.
void castDropShadow(QImage& canvas, const QImage& subject, const QRectF& rect, const QPainterPath& shape, double blur,
                    double opacity) {
    // A blur of 40 gives an offset of 10 and a sigma of 20; up to 16 the offset stays at 4. A NaN
    // blur fails both comparisons and ends up with the minimum offset and no blurring.
    const double offsetDown =
        kShadowOffsetPerBlur * blur > kShadowMinOffsetPixels ? kShadowOffsetPerBlur * blur : kShadowMinOffsetPixels;
    const double sigma = blur > 0 ? std::min(blur * kShadowSigmaPerBlur, kShadowMaxSigmaPixels) : 0;
    const double strength = std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0);
    if (strength <= 0) return;
    // Beyond three sigma a Gaussian has almost faded out, so this margin holds the visible blur:
    // sigma 20 gives 62 pixels.
    const int margin = static_cast<int>(std::ceil(3 * sigma)) + 2;
    const QRect area =
        rect.translated(0, offsetDown).toAlignedRect().adjusted(-margin, -margin, margin, margin) & canvas.rect();
    if (area.isEmpty()) return;
    QImage layer = veskimage::makeCanvas(area.width(), area.height());
    if (layer.isNull()) return;
    {
        // The inner scope ends this painter before the layer's bytes are read.
        QPainter painter(&layer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Maps canvas coordinates to the layer and adds the downward offset, so shape and rect can
        // be used unchanged.
        painter.translate(-area.x(), -area.y() + offsetDown);
        painter.setClipPath(shape);
        painter.drawImage(rect, subject);
    }
    cv::Mat alpha(area.height(), area.width(), CV_8U);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* in = layer.constScanLine(y);
        uchar* out = alpha.ptr<uchar>(y);
        // Only the alpha byte matters, since the shadow is black whatever the subject's colours
        // are.
        for (int x = 0; x < area.width(); ++x) out[x] = in[4 * x + 3];
    }
    // The zero size lets OpenCV derive the kernel from sigma, and pixels outside the layer count
    // as zero.
    if (sigma > 0) cv::GaussianBlur(alpha, alpha, cv::Size(0, 0), sigma, sigma, cv::BORDER_CONSTANT);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* a = alpha.ptr<uchar>(y);
        uchar* out = canvas.scanLine(area.y() + y) + 4 * area.x();
        for (int x = 0; x < area.width(); ++x) {
            if (a[x] == 0) continue;
            // Black laid over premultiplied pixels: colours only shrink, while alpha also gains
            // the cover. With cover 0.5, a colour byte of 200 becomes 100 and an alpha of 255
            // stays 255.
            const double cover = a[x] / 255.0 * strength;
            const double keep = 1.0 - cover;
            uchar* p = out + 4 * x;
            p[0] = static_cast<uchar>(std::lround(p[0] * keep));
            p[1] = static_cast<uchar>(std::lround(p[1] * keep));
            p[2] = static_cast<uchar>(std::lround(p[2] * keep));
            p[3] = static_cast<uchar>(std::lround(cover * 255.0 + p[3] * keep));
        }
    }
}

void paintWatermark(QPainter& painter, const QString& text, double width, double height) {
    QFont font(QStringLiteral("Inter"));
    font.setWeight(QFont::Medium);
    // The size follows the shorter side: 1080 gives 25.92, and below about 584 the minimum of 14
    // applies.
    font.setPointSizeF(std::max(kWatermarkSizeFraction * std::min(width, height), kWatermarkMinSize));
    painter.save();
    painter.setFont(font);
    const double lineWidth = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    // Right-aligned until the text is too long; then it starts at 16 and runs off the right edge.
    const double x = std::max(width - lineWidth - kWatermarkRightMargin, kWatermarkMinX);
    QColor grey = QColor::fromRgbF(kWatermarkGrey, kWatermarkGrey, kWatermarkGrey);
    grey.setAlphaF(kWatermarkAlpha);
    painter.setPen(grey);
    // The y given to drawText is the baseline, not the top of the text.
    painter.drawText(QPointF(x, height - kWatermarkBaselineFromBottom), text);
    painter.restore();
}

} // namespace

QImage VeskStudioBackdropEngine::composite(const QImage& subjectImage, const VeskStudioBackdropOptions& options,
                                           bool autoTrimSubjectBounds) const {
    const auto& presets = VeskCanvasPreset::allPresets();
    const auto preset = std::find_if(presets.begin(), presets.end(),
                                     [&](const VeskCanvasPreset& p) { return p.id == options.presetID; });
    // An unknown preset, or a preset dimension below 1, leaves the image's own dimension in place.
    std::int64_t canvasWidth = subjectImage.width();
    std::int64_t canvasHeight = subjectImage.height();
    if (preset != presets.end()) {
        if (preset->width >= 1) canvasWidth = preset->width;
        if (preset->height >= 1) canvasHeight = preset->height;
    }
    QImage canvas = veskimage::makeCanvas(static_cast<int>(std::min<std::int64_t>(canvasWidth, INT32_MAX)),
                                          static_cast<int>(std::min<std::int64_t>(canvasHeight, INT32_MAX)));
    const QImage subjectPixels = veskimage::toCanonical(subjectImage);
    // On failure the caller gets the input image back, not a null one.
    if (canvas.isNull() || subjectPixels.isNull()) return subjectImage;
    // Must precede any text drawing, because point sizes are converted through the canvas
    // resolution.
    canvas.setDotsPerMeterX(kDotsPerMeterAt72DPI);
    canvas.setDotsPerMeterY(kDotsPerMeterAt72DPI);
    const double W = canvas.width();
    const double H = canvas.height();

    QImage subject = subjectPixels;
    if (autoTrimSubjectBounds) {
        const QImage trimmed = subjectPixels.copy(segmentation_.tightAlphaBounds(subjectPixels, kTrimAlphaThreshold));
        if (!trimmed.isNull()) subject = trimmed;
    }
    const double sw = subject.width();
    const double sh = subject.height();
    // A negative or NaN padding fails the comparison and means no padding.
    const double f =
        options.paddingFraction >= 0 ? 1 - 2 * std::min(options.paddingFraction, kMaxPaddingFraction) : 1.0;
    // The smaller ratio keeps the aspect ratio and may enlarge. A 400x200 subject on a 1000x800
    // canvas with f 0.8 gets min(2, 3.2) = 2, so it is drawn 800x400 at (100, 200).
    const double s = std::min(f * W / std::max(sw, 1.0), f * H / std::max(sh, 1.0));
    const double dw = s * sw;
    const double dh = s * sh;
    // Centred, so the top-left and bottom-left origins give the same y.
    const QRectF rect((W - dw) / 2, (H - dh) / 2, dw, dh);
    const QPainterPath shape = subjectShape(rect, options.cornerRadius);

    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintBackground(painter, options, W, H);
    if (options.enableStudioShadow) {
        if (options.kind != VeskBackdropKind::transparent) paintContactShadow(painter, rect, H, options.shadowOpacity);
        // castDropShadow writes to the scan lines directly, so no painter may be active on the
        // canvas. Beginning again resets the render hints, hence their second setting.
        painter.end();
        castDropShadow(canvas, subject, rect, shape, options.shadowBlur, options.shadowOpacity);
        painter.begin(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    }
    // The saved state confines the rounded clip to the subject; otherwise the watermark would be
    // clipped too.
    painter.save();
    if (options.cornerRadius > kMinCornerRadius) painter.setClipPath(shape);
    painter.drawImage(rect, subject);
    painter.restore();

    // Text made only of whitespace counts as no watermark.
    const QString watermark = QString::fromStdString(options.watermarkText).trimmed();
    if (!watermark.isEmpty()) paintWatermark(painter, watermark, W, H);
    painter.end();
    return canvas;
}
