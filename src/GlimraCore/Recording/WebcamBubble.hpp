#pragma once
// The webcam bubble drawn into recorded frames: where it sits, how big it is,
// and the drawing itself (the camera's centred square, optionally mirrored,
// clipped to a circle or a rounded square). Coordinates are frame pixels with
// the origin at the top-left corner. Pure; any thread.

#include <QImage>
#include <QRect>

#include "GlimraCore/Model/RecordingConfig.hpp"

struct WebcamBubbleLayout {
    QRect rect; // a square
    double cornerRadius = 0;

    static constexpr int kMinSide = 96;
    static constexpr int kMinMargin = 20;
    static constexpr double kMarginFraction = 0.14;
    static constexpr double kSquareCornerFraction = 0.18;

    static WebcamBubbleLayout make(QSize video, const WebcamPiPStyle& style);
};

namespace glimra::recording {

// Draws `camera` into `frame` (any 32-bit format QPainter paints on).
void compositeWebcamBubble(QImage& frame, const QImage& camera, const WebcamPiPStyle& style);

} // namespace glimra::recording
