/*
 * Paints annotation items onto a canvas that begins as a copy of the source image. Item positions
 * are fractions of the image; toCanvas() and itemRect() turn them into pixels, and scale_ enlarges
 * sizes on bigger images. Blurs and loupes take their pixels from the source rather than the
 * canvas, so they don't pick up other drawings. Redactions therefore come first and report the
 * area they touched, keepRedactedPicture() saves that area before anything else is painted, and
 * loupes lay the saved patch over their sample. Spotlights go in as one batch, the remaining tools
 * through drawVectorAnnotation().
 */
#include "GlimraCore/Render/AnnotationCanvasPainter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <QPen>

#include "GlimraCore/Render/DropShadow.hpp"
#include "GlimraCore/Render/PaintFormat.hpp"
#include "GlimraCore/Render/PixelBlur.hpp"
#include "GlimraCore/Render/RenderText.hpp"

namespace {

// Sizes grow with images past 720 pixels on their short side.
constexpr double kScaleReferencePixels = 720;
// Below, constants ending in Pixels are used as they are, whatever the image size. Those ending in
// PerScale are multiplied by scale_, and those ending in PerLineWidth by lineWidth(), which
// already includes the scale.
constexpr double kMinLineWidthPixels = 2;

constexpr double kMinBoxPixels = 2;
constexpr double kMinSpotlightPixels = 4;
constexpr double kMinArrowLengthPixels = 4;

// Redactions.
constexpr double kSolidCornerFraction = 0.22;
constexpr double kSolidCornerMaxPixels = 7;
constexpr double kBlurCornerFraction = 0.18;
constexpr double kBlurCornerMaxPixels = 8;
constexpr double kMinMosaicCellPixels = 6;
constexpr double kSigmaPerIntensity = 0.45;
constexpr double kMinBlurSigmaPixels = 2.5;
// Text under a blur must stay unreadable however small the intensity: the
// cells and the blur also grow with the box's shorter side (a box around a
// line of text is about one line high).
constexpr double kMosaicCellPerBoxSide = 0.3;
// Both per-side factors compete with the intensity through a maximum, so they can only strengthen
// a blur.
constexpr double kBlurSigmaPerBoxSide = 0.15;

// Spotlights.
constexpr double kSpotlightCornerFraction = 0.18;
constexpr double kSpotlightCornerMaxPixels = 14;
constexpr double kSpotlightRingWidthPixels = 2.5;
constexpr double kSpotlightGlowBlur = 10;

// Arrows: the head's half-angle is pi / 6.5; the shaft stops inside the head.
constexpr double kArrowHeadMinLengthPerScale = 14;
constexpr double kArrowHeadLengthPerLineWidth = 3.8;
constexpr double kArrowHeadHalfAngle = std::numbers::pi / 6.5;
constexpr double kArrowShaftInsetOfHead = 0.65;

// Rectangles, filled boxes and ellipses.
constexpr double kBoxCornerFraction = 0.2;
constexpr double kBoxCornerMaxPerScale = 10;
constexpr double kFilledBoxFillAlpha = 0.24;
constexpr double kFilledBoxOutlineFraction = 0.75;
constexpr double kFilledBoxOutlineMinPixels = 1.5;

// Highlighter.
constexpr double kHighlighterAlpha = 0.38;
constexpr double kHighlighterMinWidthPerScale = 14;
constexpr double kHighlighterWidthPerLineWidth = 4.2;

// Loupe.
constexpr double kLoupeDragMinPixels = 12;
constexpr double kLoupeMinRadiusPerScale = 36;
constexpr double kLoupeClickRadiusFraction = 0.1;
constexpr double kLoupeClickMinRadiusPerScale = 48;
constexpr double kLoupeMinMagnification = 1.5;
constexpr double kLoupeRimFraction = 0.9;
constexpr double kLoupeRimMinPixels = 3;
constexpr double kLoupeInnerRingFraction = 0.45;
constexpr double kLoupeInnerRingMinPixels = 1.8;
constexpr double kLoupeInnerRingInsetPixels = 2;

// Step badges.
constexpr double kBadgeMinRadiusPerScale = 16;
constexpr double kBadgeRadiusPerLineWidth = 3.8;
constexpr double kBadgeRingFraction = 0.13;
constexpr double kBadgeRingMinPixels = 2;
constexpr double kBadgeFontPerRadius = 1.05;
constexpr double kBadgeDarkLabelAboveLuminance = 0.72;

// Text labels.
constexpr double kTextMinSizePerScale = 16;
constexpr double kTextSizePerLineWidth = 4.2;
constexpr double kTextPaddingX = 0.55;
constexpr double kTextPaddingY = 0.32;
constexpr double kTextCornerPixels = 8;
constexpr double kTextOutlinePixels = 1.5;

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(r, g, b, a); }

const QColor kSolidFill = rgba(0.05, 0.05, 0.07, 1);
const QColor kSolidOutline = rgba(1, 1, 1, 0.18);
const QColor kBlurOutline = rgba(1, 1, 1, 0.25);
const QColor kSpotlightDim = rgba(0.03, 0.03, 0.06, 0.58);
const QColor kLoupeBackground = rgba(0.08, 0.08, 0.12, 1);
const QColor kLoupeRim = rgba(1, 1, 1, 0.92);
const QColor kBadgeRing = rgba(1, 1, 1, 0.92);
const QColor kBadgeDarkLabel = rgba(0.08, 0.08, 0.12, 1);
const QColor kBadgeLightLabel = rgba(1, 1, 1, 1);
const QColor kTextColor = rgba(1, 1, 1, 0.98);
const QColor kTextBoxFill = rgba(0.08, 0.06, 0.11, 0.88);

DropShadow blackShadow(double dy, double blur, double alpha) { return {QPointF(0, dy), blur, rgba(0, 0, 0, alpha)}; }

QPen pen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen p(color, width, Qt::SolidLine, cap, join);
    return p;
}

// The smallest whole-pixel rectangle holding `r`.
QRectF integral(const QRectF& r) {
    // Near edges round down and far edges round up, so the result never loses part of the input:
    // 10.2 to 20.1 becomes 10 to 21, a width of 11.
    const double left = std::floor(r.left()), top = std::floor(r.top());
    return {left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top};
}

// A negative amount shrinks the rectangle; the loupe's inner ring relies on that.
QRectF grown(const QRectF& r, double by) { return r.adjusted(-by, -by, by, by); }

// The pixels a box drawn at `rect` with an antialiased one-pixel outline may touch.
QRect touched(const QRectF& rect) { return grown(rect, 2).toAlignedRect(); }

// A copy of `area` of the source in the paint format; null when empty.
QImage regionOf(const QImage& source, const QRect& area) {
    if (area.isEmpty()) return {};
    QImage region(area.size(), glimra::render::kPaintFormat);
    if (region.isNull()) return region;
    // The last argument is where the source's top-left corner lands in the region. For an area at
    // (30, 40) that is (-30, -40), which brings the wanted pixels to the region's origin.
    glimra::render::copyPixels(region, source, region.rect(), -area.topLeft());
    return region;
}

} // namespace

namespace glimra::render {

// Takes the largest of the requested strength, a fixed minimum and a share of the box's shorter
// side. Intensity 10 on a 200 x 40 box gives cells of max(10, 6, 12) = 12 and a sigma of max(4.5,
// 2.5, 6) = 6. The finite check has to come first: a NaN at the head of std::max would win every
// comparison and become the result.
BlurRedactionStrength blurRedactionStrength(double blurIntensity, double width, double height) {
    // A value assigned past the model's clamp must never weaken the redaction.
    if (!std::isfinite(blurIntensity)) blurIntensity = kMinMosaicCellPixels;
    const double side = std::min(width, height);
    return {std::max({blurIntensity, kMinMosaicCellPixels, kMosaicCellPerBoxSide * side}),
            std::max({kSigmaPerIntensity * blurIntensity, kMinBlurSigmaPixels, kBlurSigmaPerBoxSide * side})};
}

// Inner points serve as control points and the curve joins at the midpoints between them, so
// neighbouring pieces meet without a corner. (0,0), (10,0), (10,10) gives a curve from (0,0) to
// (10,5) pulled towards (10,0), then a line to (10,10). The path touches the first and last point
// but generally not the inner ones. A single point adds only a move, which draws nothing.
void addSmoothPolyline(const std::vector<QPointF>& points, QPainterPath& path) {
    if (points.empty()) return;
    path.moveTo(points.front());
    if (points.size() == 2) {
        path.lineTo(points[1]);
        return;
    }
    for (std::size_t i = 1; i + 1 < points.size(); ++i) path.quadTo(points[i], (points[i] + points[i + 1]) / 2);
    if (points.size() > 1) path.lineTo(points.back());
}

} // namespace glimra::render

// Painting on the canvas stays open from here until this object is destroyed. Source and canvas
// must have the same pixel size, because rectangles computed from the canvas size also index the
// source. The scale follows the shorter side and never drops below 1: 1080 pixels give 1.5, 480
// pixels give 1.
AnnotationCanvasPainter::AnnotationCanvasPainter(QImage& canvas, const QImage& source)
    : painter_(&canvas), canvas_(canvas), source_(source), width_(canvas.width()), height_(canvas.height()),
      scale_(std::max(std::min(width_, height_) / kScaleReferencePixels, 1.0)) {
    painter_.setRenderHint(QPainter::Antialiasing);
}

// Copies the canvas as it is now, so call it after the last redaction and before other drawing;
// later marks would otherwise show up inside loupes. The area may reach past the canvas, since
// redactions report their outline margin unclipped, and is cut to it here. The origin is kept
// because the patch itself no longer knows its place.
void AnnotationCanvasPainter::keepRedactedPicture(const QRect& area) {
    const QRect inside = area.intersected(canvas_.rect());
    redactedOrigin_ = inside.topLeft();
    redactedPatch_ = regionOf(std::as_const(canvas_), inside);
}

// Fractions are not clamped, so a point outside 0...1 lands off the canvas. An x of 0.25 on a
// canvas 1600 wide gives 400.
QPointF AnnotationCanvasPainter::toCanvas(GlimraPoint p) const { return {p.x * width_, p.y * height_}; }

// Works for a drag in any direction: from (0.6, 0.2) to (0.2, 0.5) on a 1000 x 1000 canvas gives x
// 200, y 200, width 400, height 300. Width and height are never negative, which the minimum-size
// checks count on.
QRectF AnnotationCanvasPainter::itemRect(const AnnotationItem& item) const {
    const double minX = std::min(item.startPoint.x, item.endPoint.x);
    const double minY = std::min(item.startPoint.y, item.endPoint.y);
    return {minX * width_, minY * height_, std::abs(item.endPoint.x - item.startPoint.x) * width_,
            std::abs(item.endPoint.y - item.startPoint.y) * height_};
}

// The minimum applies after scaling: a stroke of 3 at scale 1.5 gives 4.5, a stroke of 1 at scale
// 1 is raised to 2.
double AnnotationCanvasPainter::lineWidth(const AnnotationItem& item) const {
    return std::max(scale_ * item.strokeWidth, kMinLineWidthPixels);
}

// Returns the pixels it may have changed, outline included, for the caller to unite into the area
// handed to keepRedactedPicture(). A box that is too small draws nothing and returns an empty
// rectangle, which leaves that union as it was.
QRect AnnotationCanvasPainter::drawSolidRedaction(const AnnotationItem& item) {
    // Whole-pixel edges matter here: antialiasing would cover a fractional edge only partly and
    // let the picture shine through along the sides.
    const QRectF rect = integral(itemRect(item));
    if (rect.width() < kMinBoxPixels || rect.height() < kMinBoxPixels) return {};
    const double radius = std::min(kSolidCornerFraction * std::min(rect.width(), rect.height()), kSolidCornerMaxPixels);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter_.fillPath(path, kSolidFill);
    painter_.strokePath(path, pen(kSolidOutline, 1));
    return touched(rect);
}

QRect AnnotationCanvasPainter::drawBlurRedaction(const AnnotationItem& item) {
    // Clipped to the image because the patch needs real pixels behind it. After rounding and
    // clipping the sides are whole numbers, so toRect() below changes nothing.
    const QRectF rect = integral(itemRect(item)).intersected(QRectF(0, 0, width_, height_));
    if (rect.width() < kMinBoxPixels || rect.height() < kMinBoxPixels) return {};
    QImage patch = regionOf(source_, rect.toRect());
    if (patch.isNull()) return {};
    const BlurRedactionStrength strength =
        glimra::render::blurRedactionStrength(item.blurIntensity, rect.width(), rect.height());
    // The plane refers to the patch's own pixels, so the mosaic and the blur change the patch in
    // place. Detail is first merged into cells, then the cell edges are softened. The brush
    // further down must be made after both steps.
    const glimra::render::PixelPlane plane = glimra::render::PixelPlane::of(patch);
    glimra::render::mosaic(plane, strength.cellSize, rect.width() / 2, rect.height() / 2);
    glimra::render::gaussianBlur(plane, strength.sigma);

    const double radius = std::min(kBlurCornerFraction * std::min(rect.width(), rect.height()), kBlurCornerMaxPixels);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    QBrush brush(patch);
    // A texture brush starts at the canvas origin; without this shift the patch would be tiled
    // from (0, 0) and show the wrong part inside the box.
    brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y()));
    painter_.setBrush(brush);
    painter_.drawPath(path);
    painter_.restore();
    painter_.strokePath(path, pen(kBlurOutline, 1));
    return touched(rect);
}

// Takes the whole list because dimming is done once, with an opening for each spotlight. Drawn one
// by one, every spotlight would darken the openings of the others.
void AnnotationCanvasPainter::drawSpotlights(const std::vector<const AnnotationItem*>& spotlights) {
    QPainterPath dimmed;
    // With the odd-even rule a rounded box laid inside the full-canvas rectangle becomes a hole
    // instead of being filled a second time.
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(0, 0, width_, height_);
    std::vector<std::pair<QPainterPath, QColor>> rings;
    for (const AnnotationItem* item : spotlights) {
        const QRectF rect = itemRect(*item);
        if (rect.width() < kMinSpotlightPixels || rect.height() < kMinSpotlightPixels) continue;
        const double radius =
            std::min(kSpotlightCornerFraction * std::min(rect.width(), rect.height()), kSpotlightCornerMaxPixels);
        QPainterPath hole;
        hole.addRoundedRect(rect, radius, radius);
        dimmed.addPath(hole);
        rings.emplace_back(hole, item->color.toQColor());
    }
    // If no spotlight was large enough there is no opening, and filling now would dim the entire
    // picture.
    if (rings.empty()) return;
    painter_.fillPath(dimmed, kSpotlightDim);
    // Rings and their glow come after the dimming so they keep their full colour. The colour was
    // copied beside each path because boxes that were skipped leave the two lists out of step.
    for (const auto& [ring, color] : rings) {
        const QPen ringPen = pen(color, kSpotlightRingWidthPixels);
        glimra::render::paintWithShadow(painter_, grown(ring.boundingRect(), kSpotlightRingWidthPixels),
                                        {QPointF(0, 0), kSpotlightGlowBlur, color},
                                        [&](QPainter& p) { p.strokePath(ring, ringPen); });
    }
}

// Saving and restoring keeps the pens, brushes and hints set by one tool from reaching the next;
// drawLoupe() depends on it for its smooth-scaling hint. Redactions and spotlights do nothing here
// because they have their own entry points. They are listed instead of covered by a default, so a
// compiler can warn when a new tool is not handled.
void AnnotationCanvasPainter::drawVectorAnnotation(const AnnotationItem& item) {
    painter_.save();
    switch (item.tool) {
    case AnnotationTool::arrow: drawArrow(item); break;
    case AnnotationTool::rectangle: drawRectangle(item, false); break;
    case AnnotationTool::filledBox: drawRectangle(item, true); break;
    case AnnotationTool::ellipse: drawEllipse(item); break;
    case AnnotationTool::freehand: drawStroke(item, false); break;
    case AnnotationTool::highlighter: drawStroke(item, true); break;
    case AnnotationTool::loupe: drawLoupe(item); break;
    case AnnotationTool::stepBadge: drawStepBadge(item); break;
    case AnnotationTool::text: drawTextLabel(item); break;
    case AnnotationTool::spotlight:
    case AnnotationTool::blurRedact:
    case AnnotationTool::solidRedact: break;
    }
    painter_.restore();
}

void AnnotationCanvasPainter::drawArrow(const AnnotationItem& item) {
    const QPointF tail = toCanvas(item.startPoint);
    const QPointF tip = toCanvas(item.endPoint);
    const QPointF delta = tip - tail;
    if (std::hypot(delta.x(), delta.y()) < kMinArrowLengthPixels) return;
    const double width = lineWidth(item);
    const double angle = std::atan2(delta.y(), delta.x());
    // At scale 1 a line width of 4 gives a head of max(14, 15.2) = 15.2 pixels, while a width of 2
    // gets the minimum of 14.
    const double head = std::max(kArrowHeadMinLengthPerScale * scale_, kArrowHeadLengthPerLineWidth * width);
    // Steps back from the tip along a given angle. The arrow's own angle gives the end of the
    // shaft, the same angle plus or minus the half-angle gives the two rear corners of the head.
    auto back = [&](double a, double length) { return tip - length * QPointF(std::cos(a), std::sin(a)); };
    // Ending the shaft short of the tip keeps its round cap hidden in the triangle. With a head of
    // 15.2 it stops 9.88 pixels back, where the head is about 10 pixels wide against a shaft of 4;
    // drawn to the tip, the cap would blunt the point.
    const QPointF shaftEnd = back(angle, kArrowShaftInsetOfHead * head);
    QPainterPath triangle;
    triangle.moveTo(tip);
    triangle.lineTo(back(angle - kArrowHeadHalfAngle, head));
    triangle.lineTo(back(angle + kArrowHeadHalfAngle, head));
    triangle.closeSubpath();

    const QColor color = item.color.toQColor();
    // The shaft's rectangle is normalised because an arrow may point left or up, which would give
    // it a negative size. Growing by the line width leaves room for the shaft's thickness and its
    // cap.
    const QRectF bounds = grown(QRectF(tail, shaftEnd).normalized().united(triangle.boundingRect()), width);
    glimra::render::paintWithShadow(painter_, bounds, blackShadow(2, 6, 0.4), [&](QPainter& p) {
        p.setPen(pen(color, width, Qt::RoundCap));
        p.drawLine(tail, shaftEnd);
        p.fillPath(triangle, color);
    });
}

// The filled form is a translucent box with a thinner outline and no shadow; the plain form is an
// outline with a shadow. At scale 1 the corner radius is a fifth of the shorter side up to 10
// pixels, so a 30 x 100 box gets 6 and a 100 x 200 box gets 10.
void AnnotationCanvasPainter::drawRectangle(const AnnotationItem& item, bool filled) {
    const QRectF rect = itemRect(item);
    if (rect.width() < kMinBoxPixels || rect.height() < kMinBoxPixels) return;
    const double width = lineWidth(item);
    const double radius =
        std::min(kBoxCornerFraction * std::min(rect.width(), rect.height()), kBoxCornerMaxPerScale * scale_);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    if (filled) {
        painter_.fillPath(path, item.color.withAlpha(kFilledBoxFillAlpha));
        painter_.strokePath(
            path, pen(item.color.toQColor(), std::max(kFilledBoxOutlineFraction * width, kFilledBoxOutlineMinPixels)));
        return;
    }
    const QPen outline = pen(item.color.toQColor(), width);
    // The stroke is centred on the path and reaches half its width outside, so growing by the full
    // width also covers the antialiased edge.
    glimra::render::paintWithShadow(painter_, grown(rect, width), blackShadow(2, 6, 0.35),
                                    [&](QPainter& p) { p.strokePath(path, outline); });
}

// The ellipse touches the sides of the dragged box, and it is a circle only when the box is square
// in pixels, not merely in fractions of the image.
void AnnotationCanvasPainter::drawEllipse(const AnnotationItem& item) {
    const QRectF rect = itemRect(item);
    if (rect.width() < kMinBoxPixels || rect.height() < kMinBoxPixels) return;
    const double width = lineWidth(item);
    QPainterPath path;
    path.addEllipse(rect);
    const QPen outline = pen(item.color.toQColor(), width);
    glimra::render::paintWithShadow(painter_, grown(rect, width), blackShadow(2, 6, 0.35),
                                    [&](QPainter& p) { p.strokePath(path, outline); });
}

void AnnotationCanvasPainter::drawStroke(const AnnotationItem& item, bool highlighter) {
    std::vector<QPointF> points;
    // Without recorded points the stroke is a straight line from start to end. A list holding a
    // single point is not replaced this way and draws nothing.
    if (item.freehandPoints.empty()) {
        points = {toCanvas(item.startPoint), toCanvas(item.endPoint)};
    } else {
        for (const GlimraPoint& p : item.freehandPoints) points.push_back(toCanvas(p));
    }
    if (points.size() < 2) return;
    QPainterPath path;
    glimra::render::addSmoothPolyline(points, path);
    const double width = lineWidth(item);
    if (highlighter) {
        // At scale 1 a line width of 4 gives max(14, 16.8) = 16.8 pixels. The path is stroked in
        // one call, so the translucent colour does not build up where the stroke crosses itself.
        const double highlighterWidth =
            std::max(kHighlighterMinWidthPerScale * scale_, kHighlighterWidthPerLineWidth * width);
        painter_.strokePath(
            path, pen(item.color.withAlpha(kHighlighterAlpha), highlighterWidth, Qt::RoundCap, Qt::RoundJoin));
        return;
    }
    const QPen stroke = pen(item.color.toQColor(), width, Qt::RoundCap, Qt::RoundJoin);
    glimra::render::paintWithShadow(painter_, grown(path.boundingRect(), width), blackShadow(1, 4, 0.32),
                                    [&](QPainter& p) { p.strokePath(path, stroke); });
}

// Builds the lens from the bottom up: shadow and background, magnified pixels, rim, then a ring in
// the item's colour. The sample comes from the source with the saved redacted patch copied over
// it, so keepRedactedPicture() must already have run when redactions exist.
void AnnotationCanvasPainter::drawLoupe(const AnnotationItem& item) {
    const QRectF dragged = itemRect(item);
    QPointF centre;
    double radius;
    // One side of 12 pixels or more counts as a drag, and the lens then sits in the middle of the
    // box: 200 x 100 gives a radius of 50 at scale 1. Anything smaller is a click with the lens
    // centred on the start point, where a 400 x 300 image gives max(30, 48) = 48.
    if (dragged.width() >= kLoupeDragMinPixels || dragged.height() >= kLoupeDragMinPixels) {
        centre = dragged.center();
        radius = std::max(0.5 * std::min(dragged.width(), dragged.height()), kLoupeMinRadiusPerScale * scale_);
    } else {
        centre = toCanvas(item.startPoint);
        radius = std::max(kLoupeClickRadiusFraction * std::min(width_, height_), kLoupeClickMinRadiusPerScale * scale_);
    }
    // A radius of 100 at magnification 2 samples 50 pixels to either side of the centre. Raising
    // low magnifications to 1.5 also keeps a zero or negative value out of the division.
    const double half = radius / std::max(item.loupeMagnification, kLoupeMinMagnification);
    const double side = 2 * half;
    // The sampled square slides to stay inside the image instead of shrinking.
    const QRectF sampled = integral(QRectF(std::max(std::min(centre.x() - half, width_ - side), 0.0),
                                           std::max(std::min(centre.y() - half, height_ - side), 0.0),
                                           std::min(side, width_), std::min(side, height_)));
    if (sampled.width() < kMinBoxPixels || sampled.height() < kMinBoxPixels) return;
    // Rounding outward can push the sample past the image edge, so it is cut back to pixels that
    // exist.
    const QRect sampledPixels = sampled.toRect().intersected(source_.rect());
    QImage magnified = regionOf(source_, sampledPixels);
    if (magnified.isNull()) return;
    // The offset turns canvas positions into positions within the sample: a patch kept from (300,
    // 200) lands at (20, 10) in a sample that starts at (280, 190).
    if (!redactedPatch_.isNull())
        glimra::render::copyPixels(magnified, redactedPatch_, magnified.rect(),
                                   redactedOrigin_ - sampledPixels.topLeft());

    const double width = lineWidth(item);
    const QRectF lens(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath circle;
    circle.addEllipse(lens);
    glimra::render::paintWithShadow(painter_, lens, blackShadow(4, 14, 0.55),
                                    [&](QPainter& p) { p.fillPath(circle, kLoupeBackground); });

    // Filling the circle with the magnified pixels keeps its edge antialiased,
    // which a clip would not.
    QBrush brush(magnified);
    // Scales first, then moves to the lens. The factors use the sample's actual size because
    // rounding and clipping may have changed it: 101 pixels across a 200-pixel lens need about
    // 1.98, and a factor of 2 would cut off its far edge.
    brush.setTransform(QTransform::fromScale(lens.width() / magnified.width(), lens.height() / magnified.height()) *
                       QTransform::fromTranslate(lens.x(), lens.y()));
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush);
    painter_.drawPath(circle);

    painter_.strokePath(circle, pen(kLoupeRim, std::max(kLoupeRimFraction * width, kLoupeRimMinPixels)));
    QPainterPath inner;
    inner.addEllipse(grown(lens, -kLoupeInnerRingInsetPixels));
    painter_.strokePath(
        inner, pen(item.color.toQColor(), std::max(kLoupeInnerRingFraction * width, kLoupeInnerRingMinPixels)));
}

// Only the start point matters, as the badge's centre. The radius is 16 per scale or 3.8 line
// widths, whichever is larger: at scale 1 a width of 4 gives 16, a width of 6 gives 22.8.
void AnnotationCanvasPainter::drawStepBadge(const AnnotationItem& item) {
    const QPointF centre = toCanvas(item.startPoint);
    const double radius = std::max(kBadgeMinRadiusPerScale * scale_, kBadgeRadiusPerLineWidth * lineWidth(item));
    const QColor color = item.color.toQColor();
    QPainterPath circle;
    circle.addEllipse(centre, radius, radius);
    glimra::render::paintWithShadow(painter_, grown(circle.boundingRect(), 1), blackShadow(2, 8, 0.45),
                                    [&](QPainter& p) { p.fillPath(circle, color); });
    QPainterPath ring;
    // Pulled in by one pixel so that the ring, at least 2 pixels wide, lies over the badge's edge
    // rather than outside it.
    ring.addEllipse(centre, radius - 1, radius - 1);
    painter_.strokePath(ring, pen(kBadgeRing, std::max(kBadgeRingFraction * radius, kBadgeRingMinPixels)));

    // Picks a label that contrasts with the badge: yellow (1, 1, 0) has luminance 0.886 and gets
    // the dark label, red (1, 0, 0) has 0.299 and gets the white one.
    const double luminance = 0.299 * item.color.red + 0.587 * item.color.green + 0.114 * item.color.blue;
    const QColor labelColor = luminance > kBadgeDarkLabelAboveLuminance ? kBadgeDarkLabel : kBadgeLightLabel;
    const QPaintDevice& device = *painter_.device();
    const RenderTextLine label = glimra::render::layoutTextLine(
        QString::number(item.stepNumber),
        glimra::render::renderFont(RenderFontWeight::bold, kBadgeFontPerRadius * radius, device), device);
    // The text position is its top-left corner, so half the measured width and height are
    // subtracted to centre the number.
    glimra::render::drawTextLine(painter_, label, centre - QPointF(label.width / 2, label.height() / 2), labelColor);
}

// Draws one line of text in a box sized from the measured line, so the layout must come before the
// box. Text that is empty after the single-line conversion leaves no box behind.
void AnnotationCanvasPainter::drawTextLabel(const AnnotationItem& item) {
    const QString text = glimra::render::singleLineText(item.text);
    if (text.isEmpty()) return;
    const double size = std::max(kTextMinSizePerScale * scale_, kTextSizePerLineWidth * lineWidth(item));
    const QPaintDevice& device = *painter_.device();
    const RenderTextLine line = glimra::render::layoutTextLine(
        text, glimra::render::renderFont(RenderFontWeight::semibold, size, device), device);
    // Padding follows the font size: at 16.8 pixels it is about 9.2 at the sides and 5.4 above and
    // below.
    const double px = kTextPaddingX * size;
    const double py = kTextPaddingY * size;
    const QPointF anchor = toCanvas(item.startPoint);
    // The box's left edge is at the anchor and its top edge py above it.
    const QRectF box(anchor.x(), anchor.y() - py, line.width + 2 * px, line.height() + 2 * py);
    QPainterPath path;
    path.addRoundedRect(box, kTextCornerPixels, kTextCornerPixels);
    glimra::render::paintWithShadow(painter_, box, blackShadow(2, 8, 0.45),
                                    [&](QPainter& p) { p.fillPath(path, kTextBoxFill); });
    painter_.strokePath(path, pen(item.color.toQColor(), kTextOutlinePixels));
    // Adding py to the box's top cancels the shift above, so the text line begins level with the
    // anchor and px to its right.
    glimra::render::drawTextLine(painter_, line, QPointF(box.x() + px, box.y() + py), kTextColor);
}
