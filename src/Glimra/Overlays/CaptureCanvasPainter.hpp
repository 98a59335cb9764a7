#pragma once
// Paints the capture canvas: the dim, the punches (selection, hovered window
// or nearly the whole screen), the frame and handles, the labels, the loupe,
// the Alt ruler and the instruction pill. The painter works in the widget's
// y-down points. With a compositor the canvas is translucent and a punch
// clears it to the live screen; without one the backdrop is the still,
// dimmed outside the punches and clear inside. GUI thread only.

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "Glimra/Overlays/CaptureCanvasModel.hpp"

struct CaptureCanvasBackdrop {
    // Without a compositor: the still and its dimmed copy, their device
    // pixel ratio set to the backing scale. Unused with a compositor.
    QImage clear;
    QImage dimmed;
    bool hasCompositor = true;
    // The still with the canvas's dim over it.
    static QImage dimmedStill(const QImage& still);
};

namespace glimra::overlays {

// White 0.03 at alpha 0.42.
QColor captureCanvasDim();
void paintCaptureCanvas(QPainter& painter, const CaptureCanvasModel& model, const CaptureCanvasBackdrop& backdrop);
// The widget rectangles that the current state draws outside the dim, grown
// for strokes and antialiasing: what a repaint must cover.
QRegion captureCanvasDecorations(const CaptureCanvasModel& model);

} // namespace glimra::overlays
