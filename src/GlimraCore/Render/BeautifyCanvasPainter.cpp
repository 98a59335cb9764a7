/*
 * Paints the parts of the beautify canvas that surround the capture, each function working
 * straight on the caller's painter. The backdrop is filled in bands around an optional skipped
 * rectangle, first with the opaque gradient and then with a translucent highlight. Bar and
 * watermark derive their sizes from the bar height or the canvas's shorter side, held between
 * pixel limits, and restore the painter state they change. The preset also decides the highlight's
 * strength and whether the watermark is dark or white.
 */
#include "GlimraCore/Render/BeautifyCanvasPainter.hpp"

#include <algorithm>

#include <QLinearGradient>
#include <QRadialGradient>

#include "GlimraCore/Render/RenderText.hpp"

namespace glimra::render {

namespace {

constexpr double kMiddleStopLocation = 0.52;
constexpr double kHighlightCentreFraction = 0.12; // from the left and from the top
constexpr double kHighlightRadiusFraction = 0.72; // of the longer side
constexpr double kHighlightAlphaDark = 0.14;
constexpr double kHighlightAlphaLight = 0.28;

constexpr double kTrafficLightFraction = 0.34;
constexpr double kTrafficLightMinPixels = 9;
constexpr double kTrafficLightMaxPixels = 14;
constexpr double kTrafficLightFirstOffset = 1.35; // in diameters
constexpr double kTrafficLightSpacing = 1.65;     // in diameters
constexpr double kChromeTitleFraction = 0.36;
constexpr double kChromeTitleMinPixels = 11;

constexpr double kWatermarkFraction = 0.018;
constexpr double kWatermarkMinPixels = 12;
constexpr double kWatermarkMaxPixels = 22;
constexpr double kWatermarkInsetX = 1.1;
constexpr double kWatermarkMinInsetXPixels = 16;
constexpr double kWatermarkInsetY = 0.85;
constexpr double kWatermarkMinInsetYPixels = 12;

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(r, g, b, a); }

const QColor kChromeFill = rgba(0.12, 0.12, 0.15, 0.96);
const QColor kChromeHairline = rgba(1, 1, 1, 0.1);
const QColor kChromeTitle = rgba(1, 1, 1, 0.72);
const QColor kTrafficLights[3] = {rgba(1, 0.37, 0.34, 1), rgba(1, 0.74, 0.18, 1), rgba(0.15, 0.79, 0.25, 1)};
const QColor kWatermarkOnLight = rgba(0.08, 0.09, 0.14, 0.55);
const QColor kWatermarkOnDark = rgba(1, 1, 1, 0.55);

// The canvas minus `skip`, as at most four rectangles.
std::vector<QRectF> bandsAround(const QRectF& canvas, const QRectF& skip) {
    // Clamping to the canvas keeps the band sizes below from going negative when the skipped
    // rectangle sticks out; an empty one, the default, leaves the whole canvas as a single band.
    const QRectF hole = skip.intersected(canvas);
    if (hole.isEmpty()) return {canvas};
    // The upper and lower bands span the full width, the side bands only the hole's height. They
    // must not overlap, since the translucent highlight would be blended twice there.
    std::vector<QRectF> bands = {
        QRectF(canvas.left(), canvas.top(), canvas.width(), hole.top() - canvas.top()),
        QRectF(canvas.left(), hole.bottom(), canvas.width(), canvas.bottom() - hole.bottom()),
        QRectF(canvas.left(), hole.top(), hole.left() - canvas.left(), hole.height()),
        QRectF(hole.right(), hole.top(), canvas.right() - hole.right(), hole.height()),
    };
    // A hole that touches a canvas edge leaves a band of no width or height on that side.
    std::erase_if(bands, [](const QRectF& r) { return r.isEmpty(); });
    return bands;
}

} // namespace

bool isLightPreset(BeautifyGradientPreset preset) {
    return preset == BeautifyGradientPreset::nordicMist || preset == BeautifyGradientPreset::pureLight;
}

void drawGradientBackdrop(QPainter& painter, QSizeF canvasSize, BeautifyGradientPreset preset, const QRectF& skip) {
    // Leaves whatever the canvas already holds, and returns before any colour stops are asked for.
    if (preset == BeautifyGradientPreset::transparent) return;
    const double w = canvasSize.width(), h = canvasSize.height();
    const auto colours = glimra::stops(preset);
    QLinearGradient gradient(0, 0, w, h);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, rgba(colours[0].r, colours[0].g, colours[0].b, 1));
    gradient.setColorAt(kMiddleStopLocation, rgba(colours[1].r, colours[1].g, colours[1].b, 1));
    gradient.setColorAt(1, rgba(colours[2].r, colours[2].g, colours[2].b, 1));

    const double highlightAlpha = isLightPreset(preset) ? kHighlightAlphaLight : kHighlightAlphaDark;
    QRadialGradient highlight(QPointF(kHighlightCentreFraction * w, kHighlightCentreFraction * h),
                              kHighlightRadiusFraction * std::max(w, h));
    highlight.setColorAt(0, rgba(1, 1, 1, highlightAlpha));
    highlight.setColorAt(1, rgba(1, 1, 1, 0));

    // Both gradients are defined in canvas coordinates, not per band, so the colours run on
    // without a seam from one band to the next.
    for (const QRectF& band : bandsAround(QRectF(QPointF(0, 0), canvasSize), skip)) {
        painter.fillRect(band, gradient);
        painter.fillRect(band, highlight);
    }
}

void drawMacOSWindowChrome(QPainter& painter, const QRectF& bar, const std::string& title) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(bar, kChromeFill);
    painter.fillRect(QRectF(bar.left(), bar.bottom() - 1, bar.width(), 1), kChromeHairline);

    // A bar of 28 gives lights 9.52 across; one of 52 would give 17.68 and is held at 14.
    const double d = std::clamp(kTrafficLightFraction * bar.height(), kTrafficLightMinPixels, kTrafficLightMaxPixels);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(kTrafficLights[i]);
        // The left edges fall at 1.35, 3 and 4.65 diameters from the bar's left, which leaves a
        // gap of 0.65 diameters between lights.
        painter.drawEllipse(QRectF(bar.left() + kTrafficLightFirstOffset * d + i * kTrafficLightSpacing * d,
                                   bar.center().y() - d / 2, d, d));
    }

    const QString text = singleLineText(title);
    if (!text.isEmpty()) {
        const QPaintDevice& device = *painter.device();
        // The minimum applies to the lowest bars: 28 gives 10.08, raised to 11, while 52 gives
        // 18.72.
        const double size = std::max(kChromeTitleFraction * bar.height(), kChromeTitleMinPixels);
        const RenderTextLine line = layoutTextLine(text, renderFont(RenderFontWeight::bold, size, device), device);
        // Cuts a title wider than the bar at its edges. Intersecting respects a clip the caller
        // has set, and the restore below brings that one back.
        painter.setClipRect(bar, Qt::IntersectClip);
        drawTextLine(painter, line, bar.center() - QPointF(line.width / 2, line.height() / 2), kChromeTitle);
    }
    painter.restore();
}

void drawWatermark(QPainter& painter, const std::string& text, QSizeF canvasSize, BeautifyGradientPreset preset) {
    const QString line = singleLineText(text);
    if (line.isEmpty()) return;
    const double w = canvasSize.width(), h = canvasSize.height();
    // A shorter side of 1080 gives 19.44; sides under about 667 stay at 12 and those over about
    // 1222 at 22.
    const double size = std::clamp(kWatermarkFraction * std::min(w, h), kWatermarkMinPixels, kWatermarkMaxPixels);
    const QPaintDevice& device = *painter.device();
    const RenderTextLine laid = layoutTextLine(line, renderFont(RenderFontWeight::medium, size, device), device);
    // The margins grow with the text but have floors: at size 12 they would be 13.2 and 10.2, so
    // 16 and 12 apply.
    const double insetX = std::max(kWatermarkInsetX * size, kWatermarkMinInsetXPixels);
    const double insetY = std::max(kWatermarkInsetY * size, kWatermarkMinInsetYPixels);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The position is the text's top-left corner, hence its own width and height are taken off
    // along with the margins.
    drawTextLine(painter, laid, QPointF(w - laid.width - insetX, h - insetY - laid.height()),
                 isLightPreset(preset) ? kWatermarkOnLight : kWatermarkOnDark);
    painter.restore();
}

} // namespace glimra::render
