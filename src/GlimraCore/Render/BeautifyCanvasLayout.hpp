#pragma once
// Where a capture sits on its beautify canvas: the canvas size, the image
// rectangle, the card (image plus the optional window chrome bar above it) and
// the card's corner radius. Pure arithmetic shared by still images, the
// editor's canvas and video frames, so all of them agree on one geometry.
// Callable from any thread.

#include <QRectF>
#include <QSizeF>

#include "GlimraCore/Model/BeautifyStyle.hpp"

struct BeautifyCanvasLayout {
    // Output size in pixels; whole and even in both directions when the style
    // is enabled.
    QSizeF canvasSize;
    // Where the capture goes, origin at the canvas's BOTTOM-left corner: x and
    // y are the left and bottom margins of the card, the size is the capture's.
    QRectF imageRect;
    // Height of the chrome bar on top of the image (0 without one).
    double chromeBarHeight = 0;

    // The same rectangles with the origin at the canvas's top-left corner, as
    // QPainter draws.
    QRectF imageRectTopLeft() const;
    QRectF cardRectTopLeft() const;      // image plus bar
    QRectF chromeBarRectTopLeft() const; // empty without a bar

    bool operator==(const BeautifyCanvasLayout&) const = default;
};

namespace glimra::render {

// The canvas for an image of `imageSize` pixels. A disabled style gives the
// image's own size (each side at least 2) and the image at the origin.
BeautifyCanvasLayout computeCanvasLayout(QSizeF imageSize, const BeautifyStyle& style);

// round(0.028 × the longer side), at most 52 and at least 28; 0 unless the
// style is enabled and shows the window chrome.
double chromeBarHeight(QSizeF imageSize, const BeautifyStyle& style);

// The card's corner radius: the style's radius, at most 0.45 × the card's
// shorter side.
double cardCornerRadius(QSizeF cardSize, const BeautifyStyle& style);

} // namespace glimra::render
