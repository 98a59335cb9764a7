/*
 * Works out where a capture lies on its padded canvas; nothing is drawn here. computeCanvasLayout
 * takes the bar height, adds padding, stretches one side to reach a wanted ratio, rounds both
 * sides up to even numbers and centres the card. The result keeps the image rectangle measured
 * from the bottom-left corner, and the TopLeft methods flip it and derive the card and bar from
 * it.
 */
#include "GlimraCore/Render/BeautifyCanvasLayout.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kChromeBarFractionOfLongerSide = 0.028;
constexpr double kChromeBarMinPixels = 28;
constexpr double kChromeBarMaxPixels = 52;
constexpr double kMinCanvasSidePixels = 2;
constexpr double kMaxCornerFractionOfCard = 0.45;

double barHeightFor(double width, double height) {
    // A longer side of 1920 gives 53.76, rounded to 54 and cut to 52; one of 800 gives 22, lifted
    // to 28 below.
    const double v =
        std::min(std::round(std::max(width, height) * kChromeBarFractionOfLongerSide), kChromeBarMaxPixels);
    return v < kChromeBarMinPixels ? kChromeBarMinPixels : v;
}

// Up to the next even whole number, at least 2.
double evenCeil(double d) { return std::max(2 * std::ceil(d / 2), kMinCanvasSidePixels); }

} // namespace

QRectF BeautifyCanvasLayout::imageRectTopLeft() const {
    return {imageRect.x(), canvasSize.height() - imageRect.y() - imageRect.height(), imageRect.width(),
            imageRect.height()};
}

QRectF BeautifyCanvasLayout::cardRectTopLeft() const {
    const QRectF image = imageRectTopLeft();
    return {image.x(), image.y() - chromeBarHeight, image.width(), image.height() + chromeBarHeight};
}

QRectF BeautifyCanvasLayout::chromeBarRectTopLeft() const {
    const QRectF card = cardRectTopLeft();
    return {card.x(), card.y(), card.width(), chromeBarHeight};
}

namespace glimra::render {

double chromeBarHeight(QSizeF imageSize, const BeautifyStyle& style) {
    if (!style.enabled || !style.showWindowChrome) return 0;
    return barHeightFor(imageSize.width(), imageSize.height());
}

double cardCornerRadius(QSizeF cardSize, const BeautifyStyle& style) {
    return std::min(style.cornerRadius, kMaxCornerFractionOfCard * std::min(cardSize.width(), cardSize.height()));
}

BeautifyCanvasLayout computeCanvasLayout(QSizeF imageSize, const BeautifyStyle& style) {
    const double w = std::max(imageSize.width(), kMinCanvasSidePixels);
    const double h = std::max(imageSize.height(), kMinCanvasSidePixels);
    if (!style.enabled) return {QSizeF(w, h), QRectF(0, 0, w, h), 0};

    const double bar = style.showWindowChrome ? barHeightFor(w, h) : 0;
    double canvasWidth = w + 2 * style.padding;
    double canvasHeight = h + bar + 2 * style.padding;
    // One side grows and neither shrinks, so the padding is a minimum: 1100 × 600 with a target of
    // 1 becomes 1100 × 1100.
    if (const auto target = numericRatio(style.aspectRatio)) {
        const double current = canvasHeight >= 1 ? canvasWidth / canvasHeight : canvasWidth;
        if (current < *target)
            canvasWidth = *target * canvasHeight;
        else
            canvasHeight = canvasWidth / *target;
    }
    canvasWidth = evenCeil(canvasWidth);
    canvasHeight = evenCeil(canvasHeight);
    // Centres image and bar together; y counts from the bottom, so the bar's share of the height
    // is left above the image.
    const QRectF imageRect(std::round((canvasWidth - w) / 2), std::round((canvasHeight - (h + bar)) / 2), w, h);
    return {QSizeF(canvasWidth, canvasHeight), imageRect, bar};
}

} // namespace glimra::render
