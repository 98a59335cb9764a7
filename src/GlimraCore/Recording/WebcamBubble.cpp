/*
 * Works out where a square camera picture sits in a corner of a video frame, then crops, scales
 * and paints it there, changing the frame in place and keeping no state between calls.
 */
#include "GlimraCore/Recording/WebcamBubble.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

WebcamBubbleLayout WebcamBubbleLayout::make(QSize video, const WebcamPiPStyle& style) {
    const int w = video.width();
    const int h = video.height();
    // NaN or infinity would give lround no usable result, so the minimum fraction stands in.
    const double fraction = std::isfinite(style.sizeFraction) ? style.sizeFraction : WebcamPiPStyle::kMinSizeFraction;
    // The shorter edge sets the size, whatever the orientation: 1920x1080 at 0.2 gives 216, unless
    // kMinSide is larger.
    const int side = std::max(kMinSide, static_cast<int>(std::lround(std::min(w, h) * fraction)));
    const int margin = std::max(kMinMargin, static_cast<int>(std::lround(side * kMarginFraction)));
    const int left = margin;
    const int right = w - side - margin;
    const int top = margin;
    const int bottom = h - side - margin;
    QPoint origin;
    switch (style.position) {
    case WebcamPiPPosition::bottomRight: origin = {right, bottom}; break;
    case WebcamPiPPosition::bottomLeft: origin = {left, bottom}; break;
    case WebcamPiPPosition::topRight: origin = {right, top}; break;
    case WebcamPiPPosition::topLeft: origin = {left, top}; break;
    }
    // A radius of half the side turns the rounded square into a circle: side 216, radius 108.
    return {QRect(origin, QSize(side, side)), side * (style.isCircular ? 0.5 : kSquareCornerFraction)};
}

namespace glimra::recording {

void compositeWebcamBubble(QImage& frame, const QImage& camera, const WebcamPiPStyle& style) {
    if (camera.isNull() || frame.isNull()) return;
    const WebcamBubbleLayout layout = WebcamBubbleLayout::make(frame.size(), style);
    const int square = std::min(camera.width(), camera.height());
    // The centred square keeps faces undistorted when scaled: 640x480 gives 480x480 from x = 80.
    QImage face = camera.copy((camera.width() - square) / 2, (camera.height() - square) / 2, square, square);
    if (style.mirrorHorizontally) face = face.mirrored(true, false);
    face = face.scaled(layout.rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(layout.rect), layout.cornerRadius, layout.cornerRadius);
    // Set before drawing, or the picture's square corners would cover the frame.
    painter.setClipPath(clip);
    painter.drawImage(layout.rect.topLeft(), face);
}

} // namespace glimra::recording
