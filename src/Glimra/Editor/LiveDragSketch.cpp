/*
 * Turns the plain values of a running drag into a descriptor, then paints from that descriptor
 * alone. The points are mapped from normalized image coordinates to view points first, then crop
 * mode or the tool decides shape, colours, widths and dash. Painting asks for the pen and the
 * inset stroke box when it needs them, and it reads no input values. The only thing shared between
 * calls is the descriptor itself.
 */
#include "Glimra/Editor/LiveDragSketch.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskProductPalette.hpp"

namespace {

constexpr double kMinimumLineWidth = 2;
constexpr double kMarkerWidthFactor = 3.5;
constexpr double kMarkerMinimumWidth = 14;
constexpr double kPenOpacity = 0.95;
constexpr double kMarkerOpacity = 0.42;
constexpr double kFilledBoxOpacity = 0.24;
constexpr double kCropFillOpacity = 0.14;
constexpr double kCropCornerRadius = 4;
constexpr double kBoxCornerRadius = 6;
constexpr double kCropLineWidth = 2;
constexpr double kRedactionLineWidth = 2;
constexpr double kSolidRedactionOpacity = 0.7;
constexpr double kSoftRedactionOpacity = 0.18;
const std::vector<double> kLongDash{6, 4};
const std::vector<double> kShortDash{5, 3};

// Scales the alpha the colour already has: a colour at 0.5 with opacity 0.24 ends at 0.12, not at
// 0.24.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QColor accent() { return VeskProductPalette(VeskProductPalette::deepCrimson).accentColor(); }

} // namespace

LiveDragSketch LiveDragSketch::make(const Input& input) {
    const QRectF& i = input.imageRect;
    // With an image rectangle starting at x 100 and 400 wide, a start.x of 0.25 lands at 200.
    // Nothing is clamped, so a value outside 0 to 1 lies outside the image.
    const QPointF a(i.left() + input.start.x * i.width(), i.top() + input.start.y * i.height());
    const QPointF b(i.left() + input.end.x * i.width(), i.top() + input.end.y * i.height());
    const QColor k = input.color.toQColor();
    const double w = std::max(input.strokeWidth, kMinimumLineWidth);

    LiveDragSketch s;
    // Sorting the corners lets a drag run in any direction: from (300, 200) to (100, 50) the box
    // starts at (100, 50) and measures 200 by 150.
    s.box = QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    // Crop mode is decided before the tool, so input.tool has no effect while it is on.
    if (input.isCropMode) {
        s.shape = Shape::roundedBox;
        s.cornerRadius = kCropCornerRadius;
        s.fill = withOpacity(accent(), kCropFillOpacity);
        s.fillsWholeBox = true;
        s.stroke = Qt::white;
        s.strokeSource = ColourSource::white;
        s.lineWidth = kCropLineWidth;
        s.dash = kLongDash;
        return s;
    }
    switch (input.tool) {
    case AnnotationTool::arrow:
        s.shape = Shape::path;
        s.path = QPolygonF({a, b});
        s.stroke = k;
        s.lineWidth = w;
        s.cap = Qt::RoundCap;
        s.dash = kLongDash;
        return s;
    case AnnotationTool::rectangle:
    case AnnotationTool::filledBox:
        s.shape = Shape::roundedBox;
        s.cornerRadius = kBoxCornerRadius;
        s.fill = input.tool == AnnotationTool::filledBox ? withOpacity(k, kFilledBoxOpacity) : QColor(Qt::transparent);
        s.stroke = k;
        s.lineWidth = w;
        s.dash = kLongDash;
        return s;
    case AnnotationTool::ellipse:
    case AnnotationTool::loupe:
        s.shape = Shape::ellipse;
        s.stroke = k;
        s.lineWidth = w;
        s.dash = kLongDash;
        return s;
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter: {
        const bool marker = input.tool == AnnotationTool::highlighter;
        s.shape = Shape::path;
        // Without collected points the stroke falls back to a straight line from start to end.
        const std::vector<GlimraPoint> fallback{input.start, input.end};
        const auto& points = input.freehand.empty() ? fallback : input.freehand;
        for (const GlimraPoint& p : points) s.path << QPointF(i.left() + p.x * i.width(), i.top() + p.y * i.height());
        s.stroke = withOpacity(k, marker ? kMarkerOpacity : kPenOpacity);
        // The marker starts from the width before it is raised to 2: width 2 gives 7, lifted to
        // 14, and width 6 gives 21.
        s.lineWidth = marker ? std::max(input.strokeWidth * kMarkerWidthFactor, kMarkerMinimumWidth) : w;
        s.cap = Qt::RoundCap;
        s.join = Qt::RoundJoin;
        return s;
    }
    case AnnotationTool::spotlight:
    case AnnotationTool::blurRedact:
    case AnnotationTool::solidRedact:
        s.shape = Shape::roundedBox;
        s.cornerRadius = kBoxCornerRadius;
        s.fill = input.tool == AnnotationTool::solidRedact ? QColor::fromRgbF(0, 0, 0, kSolidRedactionOpacity)
                                                           : QColor::fromRgbF(1, 1, 1, kSoftRedactionOpacity);
        s.stroke = accent();
        s.strokeSource = ColourSource::accent;
        s.lineWidth = kRedactionLineWidth;
        s.dash = kShortDash;
        s.strokeInside = true;
        return s;
    case AnnotationTool::stepBadge:
    // The shape stays none, so paint draws nothing for these tools, although box is filled in.
    case AnnotationTool::text: return s;
    }
    return s;
}

QPen LiveDragSketch::pen() const {
    QPen pen(stroke, lineWidth, Qt::SolidLine, cap, join);
    pen.setMiterLimit(10);
    // Dividing by the width keeps dashes the same length on screen: 6 and 4 at width 2 become 3
    // and 2 pen widths. A width of 0 must skip this division.
    if (!dash.empty() && lineWidth > 0) {
        QList<qreal> pattern;
        for (const double length : dash) pattern << length / lineWidth;
        pen.setDashPattern(pattern);
        pen.setDashOffset(0);
    }
    return pen;
}

QRectF LiveDragSketch::strokeBox() const {
    if (!strokeInside) return box;
    // Half of a stroke lies on each side of its line. At width 2 the box shrinks by 1 on each
    // side, so 100 by 50 becomes 98 by 48.
    const double inset = lineWidth / 2;
    return box.adjusted(inset, inset, -inset, -inset);
}

void LiveDragSketch::paint(QPainter& painter) const {
    if (shape == Shape::none) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (shape == Shape::path) {
        painter.setPen(pen());
        painter.setBrush(Qt::NoBrush);
        // A polyline needs two points to show a line. A lone point is drawn as a dot, as wide as
        // the pen.
        if (path.size() == 1)
            painter.drawPoint(path.front());
        else
            painter.drawPolyline(path);
        painter.restore();
        return;
    }
    // A box of no area shows nothing.
    if (!(box.width() > 0 && box.height() > 0)) {
        // Each early return must restore the painter, or the save above stays open for the caller.
        painter.restore();
        return;
    }
    QPainterPath outline;
    QPainterPath stroked;
    if (shape == Shape::ellipse) {
        outline.addEllipse(box);
        stroked.addEllipse(strokeBox());
    } else {
        outline.addRoundedRect(box, cornerRadius, cornerRadius);
        // The inset stroke needs a smaller radius to run parallel to the filled edge: 6 with a
        // width of 2 gives 5. It is held at 0 or more.
        const double r = std::max(cornerRadius - (strokeInside ? lineWidth / 2 : 0), 0.0);
        stroked.addRoundedRect(strokeBox(), r, r);
    }
    if (fill.alpha() > 0) {
        // The crop fill also covers the small corners outside the rounded outline.
        if (fillsWholeBox)
            painter.fillRect(box, fill);
        else
            painter.fillPath(outline, fill);
    }
    painter.strokePath(stroked, pen());
    painter.restore();
}
