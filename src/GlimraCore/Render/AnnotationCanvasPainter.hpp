#pragma once
// Draws annotation items onto a canvas that already holds the source image,
// at the image's own pixel size. Coordinates here have the origin at the
// image's top-left corner (as QPainter draws); item points are normalised to
// the image. Blur redactions read the unaltered source image, never the
// canvas; the loupe reads the source too unless told to keep the redacted
// picture. One instance per rendering, on the calling thread.

#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include "GlimraCore/Model/AnnotationItem.hpp"

class AnnotationCanvasPainter {
public:
    // `canvas` and `source` have the same size; `source` must outlive this.
    AnnotationCanvasPainter(QImage& canvas, const QImage& source);

    // From now on the loupe magnifies the canvas as drawn so far inside
    // `area` and the source elsewhere.
    void keepRedactedPicture(const QRect& area);

    // Both return the pixels they may have changed (empty when nothing).
    QRect drawSolidRedaction(const AnnotationItem& item);
    QRect drawBlurRedaction(const AnnotationItem& item);
    // All spotlights at once: one dimming fill with a hole per spotlight.
    void drawSpotlights(const std::vector<const AnnotationItem*>& spotlights);
    // Every tool but the spotlight and the two redactions.
    void drawVectorAnnotation(const AnnotationItem& item);

private:
    void drawArrow(const AnnotationItem& item);
    void drawRectangle(const AnnotationItem& item, bool filled);
    void drawEllipse(const AnnotationItem& item);
    void drawStroke(const AnnotationItem& item, bool highlighter);
    void drawLoupe(const AnnotationItem& item);
    void drawStepBadge(const AnnotationItem& item);
    void drawTextLabel(const AnnotationItem& item);

    QPointF toCanvas(GlimraPoint p) const;
    QRectF itemRect(const AnnotationItem& item) const;
    double lineWidth(const AnnotationItem& item) const;

    QPainter painter_;
    QImage& canvas_;
    const QImage& source_;
    QImage redactedPatch_; // paint format, at redactedOrigin_
    QPoint redactedOrigin_;
    double width_;
    double height_;
    double scale_; // line scale: images over 720 pixels on their short side draw thicker
};

namespace glimra::render {

// Adds the freehand path through canvas points to `path`: straight for two
// points; for more, quadratic curves through the midpoints with the points as
// controls, ending with a straight line to the last point.
void addSmoothPolyline(const std::vector<QPointF>& points, QPainterPath& path);

} // namespace glimra::render

// The size of the mosaic cells and the blur's standard deviation used to
// redact a `width` × `height` pixel box at the item's `blurIntensity`.
struct BlurRedactionStrength {
    double cellSize;
    double sigma;
};

namespace glimra::render {

BlurRedactionStrength blurRedactionStrength(double blurIntensity, double width, double height);

} // namespace glimra::render
