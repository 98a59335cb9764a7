/*
 * Draws the whole canvas state in one pass: the dim goes down first, then the tool's branch cuts
 * its holes and draws its frame and labels, and the instruction pill ends on top. Geometry comes
 * from the model and the layout functions in y-up view points and is flipped just before it
 * reaches the painter. A second function walks the same tool branches without drawing and returns
 * the rectangles to repaint. The two must stay in step: a decoration added to the painting but not
 * to the region would leave stale pixels behind when it moves.
 */
#include "Glimra/Overlays/CaptureCanvasPainter.hpp"

#include <QFontMetricsF>
#include <QPainterPath>

#include "Glimra/Overlays/CaptureCanvasLayout.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

using namespace glimra::overlays;

// Without a compositor and without a still nothing of the screen can show.
const QColor kOpaqueDim = QColor::fromRgbF(0.2f, 0.2f, 0.22f, 1.0f);
const QColor kPillFill = QColor::fromRgbF(0.1f, 0.05f, 0.09f, 0.9f);
const QColor kWindowFill = QColor::fromRgbF(1.0f, 0.36f, 0.58f, 0.14f);
const QColor kWindowStroke = QColor::fromRgbF(1.0f, 0.38f, 0.60f, 0.96f);
const QColor kWindowLabelFill = QColor::fromRgbF(0.1f, 0.05f, 0.1f, 0.9f);
const QColor kLoupeLabelFill = QColor::fromRgbF(0.08f, 0.05f, 0.1f, 0.94f);
const QColor kRulerStroke = QColor::fromRgbF(0.25f, 0.88f, 1.0f, 0.92f);
const QColor kRulerFill = QColor::fromRgbF(0.04f, 0.24f, 0.34f, 0.92f);
const QColor kInstructionFill = QColor::fromRgbF(0.1f, 0.05f, 0.09f, 0.88f);
// A selection below this size on either side gets no hole, frame, handles or size label, so a
// plain click does not flash a tiny frame.
constexpr qreal kMinimumFramed = 4;
constexpr qreal kMinimumWindow = 24;
constexpr qreal kHandle = 9;
// Must exceed the widest overhang of what is drawn around a rectangle. That is a selection handle:
// radius 4.5 plus half of its 1.6 pen makes 5.3 points, which fits within 6.
constexpr int kDirtyMargin = 6;

// The size is set in pixels, not typographic points, and rounded to a whole number: 11.5 becomes
// 12. The style hint lets Qt choose another monospaced face when the named family is not
// installed.
QFont monoFont(qreal points, QFont::Weight weight) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(qRound(points));
    f.setWeight(weight);
    return f;
}
// These fonts serve both the drawing and the repaint region. Measuring with a different font in
// either place would make the label's rectangle and its drawn pill disagree.
QFont sizeFont() { return monoFont(11.5, QFont::DemiBold); }
QFont windowFont() { return vesk::font(13.5, QFont::DemiBold); }
QFont loupeFont() { return monoFont(11, QFont::Bold); }
QFont rulerFont() { return monoFont(10, QFont::Bold); }
QFont instructionFont() { return vesk::font(12.5, QFont::Medium); }

// The height is the font's line height, not the bounds of the glyphs, so a pill keeps its height
// while its text changes.
QSizeF measure(const QFont& font, const QString& text) {
    const QFontMetricsF m(font);
    return QSizeF(m.horizontalAdvance(text), m.height());
}

// Holds only references to the painter, model and backdrop, so it must not outlive the paint call
// that makes it. Methods set the pen and brush they need, since pill() leaves its own behind.
class Canvas {
public:
    Canvas(QPainter& p, const CaptureCanvasModel& m, const CaptureCanvasBackdrop& b) : p_(p), m_(m), b_(b) {}

    // Turns a y-up rectangle into a y-down one; its upper edge becomes the new top. In a view 800
    // high, y 100 with height 50 gives 800 - 100 - 50 = 650.
    QRectF flip(const QRectF& r) const { return QRectF(r.x(), H() - r.y() - r.height(), r.width(), r.height()); }
    QPointF flip(QPointF pt) const { return QPointF(pt.x(), H() - pt.y()); }
    qreal H() const { return m_.viewSize().height(); }
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_.viewSize()); }

    void dim() {
        p_.save();
        if (b_.hasCompositor) {
            // Source mode writes the translucent colour with its alpha straight into the window
            // instead of blending it over what is there, so repainting the same area does not
            // darken it further.
            p_.setCompositionMode(QPainter::CompositionMode_Source);
            p_.fillRect(bounds(), captureCanvasDim());
        } else if (!b_.dimmed.isNull()) {
            p_.setCompositionMode(QPainter::CompositionMode_Source);
            p_.drawImage(QPointF(0, 0), b_.dimmed);
        } else {
            p_.fillRect(bounds(), kOpaqueDim);
        }
        p_.restore();
    }

    // y-up rectangle back to the live screen (or the clear still).
    void punch(const QRectF& r) {
        const QRectF w = flip(r);
        // The save and restore keep the composition mode and the clip local. Without them the
        // frame drawn next would itself be painted in Clear mode or cut off at the hole.
        p_.save();
        if (b_.hasCompositor) {
            p_.setCompositionMode(QPainter::CompositionMode_Clear);
            p_.fillRect(w, Qt::transparent);
        } else if (!b_.clear.isNull()) {
            // The still is drawn from the origin and clipped, not cropped, so its pixels line up
            // with the dimmed copy around the hole. Intersecting keeps the clip to the repaint
            // region that is already set. With no still either, the opaque dim simply stays.
            p_.setClipRect(w, Qt::IntersectClip);
            p_.setCompositionMode(QPainter::CompositionMode_Source);
            p_.drawImage(QPointF(0, 0), b_.clear);
        }
        p_.restore();
    }

    void pill(const QRectF& upRect, qreal radius, const QColor& fill, const QFont& font, const QString& text,
              QPointF textOffset, const QColor& stroke = Qt::transparent) {
        const QRectF w = flip(upRect);
        // The default stroke is fully transparent and means no outline at all.
        p_.setPen(stroke.alpha() ? QPen(stroke, 1) : Qt::NoPen);
        p_.setBrush(fill);
        p_.drawRoundedRect(w, radius, radius);
        p_.setFont(font);
        p_.setPen(Qt::white);
        const QFontMetricsF fm(font);
        // The offset is measured from the pill's lower-left corner to the text's.
        p_.drawText(QPointF(w.left() + textOffset.x(), w.bottom() - textOffset.y() - fm.descent()), text);
    }

    void selectionFrame() {
        const QRectF s = m_.selection();
        if (s.width() < kMinimumFramed || s.height() < kMinimumFramed) return;
        // The hole comes first because it replaces every pixel inside it, including the inner half
        // of any line drawn earlier.
        punch(s);
        const QRectF w = flip(s);
        const QColor accent = captureAccent(m_.tool());
        QColor outer = accent;
        outer.setAlphaF(0.96f);
        QPen dashed(QColor::fromRgbF(1, 1, 1, 0.92f), 1.5);
        // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 6 points and gaps
        // of 4.
        dashed.setDashPattern({6 / 1.5, 4 / 1.5});
        p_.setBrush(Qt::NoBrush);
        p_.setPen(dashed);
        p_.drawRect(w);
        p_.setPen(QPen(outer, 1.5));
        // Both lines are 1.5 wide, so moving this one out by 1.5 makes it touch the dashed line
        // without covering it: one ends 0.75 outside the selection, where the other begins.
        p_.drawRect(w.adjusted(-1.5, -1.5, 1.5, 1.5));
        p_.setPen(QPen(outer, 1.6));
        p_.setBrush(Qt::white);
        for (const qreal fx : {0.0, 0.5, 1.0})
            for (const qreal fy : {0.0, 0.5, 1.0}) {
                // Skipping the middle of the three by three grid leaves eight handles, on the
                // corners and the side midpoints. The comparison is exact because 0.5 has an exact
                // floating-point value.
                if (fx == 0.5 && fy == 0.5) continue;
                const QPointF c(w.left() + w.width() * fx, w.top() + w.height() * fy);
                p_.drawEllipse(c, kHandle / 2, kHandle / 2);
            }
        const QString text = QString::fromStdString(captureSizeLabel(s.size(), m_.backingScale()));
        const QSizeF t = measure(sizeFont(), text);
        pill(captureSizeLabelPill(s, t, m_.viewSize()), 7, kPillFill, sizeFont(), text, {8, 4});
    }

    void fullScreenFrame() {
        // The border's 5-point pen is centred 4 points in and so covers 1.5 to 6.5. The hole
        // starts at 6, under the border, and no dim shows between them.
        punch(bounds().adjusted(6, 6, -6, -6));
        QColor accent = captureAccent(m_.tool());
        accent.setAlphaF(0.92f);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(accent, 5));
        p_.drawRoundedRect(bounds().adjusted(4, 4, -4, -4), 10, 10);
    }

    void hoveredWindow(const CaptureWindowInfo& window) {
        // Cutting the window to the view centres the label on the visible part, and the minimum
        // size below applies to that part too.
        const QRectF u = m_.windowRectInView(window).intersected(bounds());
        if (u.width() < kMinimumWindow || u.height() < kMinimumWindow) return;
        punch(u);
        const QRectF w = flip(u);
        p_.setPen(Qt::NoPen);
        p_.setBrush(kWindowFill);
        p_.drawRoundedRect(w, 10, 10);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(kWindowStroke, 3));
        p_.drawRoundedRect(w, 10, 10);
        const QString text = QString::fromStdString(window.appName + " — " + window.title);
        const QSizeF t = measure(windowFont(), text);
        // The box adds twice the text offset passed to pill(), 28 for 14 and 16 for 8, which
        // centres the text. The two sets of numbers must change together.
        const QRectF box(u.center().x() - t.width() / 2 - 14, u.center().y() - t.height() / 2 - 8, t.width() + 28,
                         t.height() + 16);
        pill(box, 10, kWindowLabelFill, windowFont(), text, {14, 8});
    }

    void loupe(QPointF pointer) {
        const auto& sampler = m_.sampler();
        if (!sampler) return;
        const auto patch = sampler->patchAround(pointer, kCaptureLoupePixels);
        // No patch for this point means no loupe at all: neither the ring nor the label is drawn.
        if (!patch) return;
        const QRectF square = flip(captureLoupeSquare(pointer, m_.viewSize()));
        p_.save();
        QPainterPath circle;
        circle.addEllipse(square);
        p_.setClipPath(circle, Qt::IntersectClip);
        // Smoothing is off so that the enlarged screen pixels keep hard edges and can be told
        // apart.
        p_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p_.drawImage(square, sampler->still(), QRectF(*patch));
        p_.restore();
        // The ring is drawn after the restore, as the circular clip would cut away the outer half
        // of its stroke.
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(Qt::white, 2.5));
        p_.drawEllipse(square);
        const QString text = QString::fromStdString(m_.sampledHex());
        const QSizeF t = measure(loupeFont(), text);
        const QRectF box = captureLoupeLabelPill(captureLoupeSquare(pointer, m_.viewSize()), t.width());
        // The text starts 20 points in to leave room for the colour swatch, which takes 6 to 16
        // and leaves a gap of 4.
        pill(box, 6, kLoupeLabelFill, loupeFont(), text, {20, 4});
        const QRectF w = flip(box);
        p_.setPen(Qt::NoPen);
        p_.setBrush(m_.sampledColor());
        p_.drawEllipse(QRectF(w.left() + 6, w.bottom() - 16, 10, 10));
    }

    void ruler(QPointF pointer) {
        const auto r = captureRuler(pointer, m_.selection(), m_.viewSize());
        if (!r) return;
        // Both lines go down before the labels, because pill() changes the pen and the labels
        // should cover the lines.
        p_.setPen(QPen(kRulerStroke, 1.1));
        p_.drawLine(flip(QPointF(r->minX, pointer.y())), flip(QPointF(r->maxX, pointer.y())));
        p_.drawLine(flip(QPointF(pointer.x(), r->minY)), flip(QPointF(pointer.x(), r->maxY)));
        for (const auto& mark : r->marks) {
            const QString text = QString::fromStdString(mark.text);
            const QSizeF t = measure(rulerFont(), text);
            const QRectF box(mark.centre.x() - t.width() / 2 - 5, mark.centre.y() - t.height() / 2 - 2, t.width() + 10,
                             t.height() + 4);
            pill(box, 4, kRulerFill, rulerFont(), text, {5, 2});
        }
    }

    void instruction() {
        const QString text = QString::fromStdString(captureInstructionText(m_.tool(), m_.language()));
        const QSizeF t = measure(instructionFont(), text);
        pill(captureInstructionPill(t, m_.viewSize()), 10, kInstructionFill, instructionFont(), text, {16, 7},
             QColor::fromRgbF(1, 1, 1, 0.18f));
    }

private:
    QPainter& p_;
    const CaptureCanvasModel& m_;
    const CaptureCanvasBackdrop& b_;
};

} // namespace

QImage CaptureCanvasBackdrop::dimmedStill(const QImage& still) {
    // Converts to a format with alpha that QPainter blends in directly. Painting detaches the
    // copy, so the caller's still is not altered.
    QImage dimmed = still.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&dimmed);
    // rect() counts pixels while the painter works in points. With a pixel ratio of 2 the fill
    // reaches past the image and is clipped, so the whole image is dimmed at any ratio.
    p.fillRect(dimmed.rect(), glimra::overlays::captureCanvasDim());
    return dimmed;
}

namespace glimra::overlays {

QColor captureCanvasDim() { return QColor::fromRgbF(0.03f, 0.03f, 0.03f, 0.42f); }

void paintCaptureCanvas(QPainter& painter, const CaptureCanvasModel& model, const CaptureCanvasBackdrop& backdrop) {
    painter.setRenderHint(QPainter::Antialiasing);
    Canvas canvas(painter, model, backdrop);
    canvas.dim();
    const QuickCaptureTool tool = model.tool();
    if (isFullScreenTool(tool)) {
        canvas.fullScreenFrame();
    } else if (tool == QuickCaptureTool::colorPicker) {
        if (model.cursor()) canvas.loupe(*model.cursor());
    } else if (tool == QuickCaptureTool::captureWindow) {
        if (model.hoveredWindow()) canvas.hoveredWindow(*model.hoveredWindow());
    } else {
        canvas.selectionFrame();
        if (model.rulerHeld() && model.cursor()) canvas.ruler(*model.cursor());
    }
    canvas.instruction();
}

QRegion captureCanvasDecorations(const CaptureCanvasModel& model) {
    const qreal H = model.viewSize().height();
    const QSizeF view = model.viewSize();
    const auto flip = [H](const QRectF& r) { return QRectF(r.x(), H - r.y() - r.height(), r.width(), r.height()); };
    QRegion region;
    const auto add = [&](const QRectF& upRect) {
        // Rounds outwards to whole points before adding the margin, so fractional edges are not
        // lost.
        region += flip(upRect).toAlignedRect().adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin);
    };
    const QuickCaptureTool tool = model.tool();
    const QString instruction = QString::fromStdString(captureInstructionText(tool, model.language()));
    add(captureInstructionPill(measure(instructionFont(), instruction), view));
    // The same branches as in paintCaptureCanvas. The minimum sizes are not tested here, so the
    // region may be larger than what is drawn, which costs only some extra painting.
    if (isFullScreenTool(tool)) {
        add(QRectF(QPointF(0, 0), view));
    } else if (tool == QuickCaptureTool::colorPicker) {
        if (const auto& p = model.cursor()) {
            const QRectF square = captureLoupeSquare(*p, view);
            add(square);
            add(captureLoupeLabelPill(square,
                                      measure(loupeFont(), QString::fromStdString(model.sampledHex())).width()));
        }
    } else if (tool == QuickCaptureTool::captureWindow) {
        // The label sits inside the highlight.
        if (const auto& w = model.hoveredWindow())
            add(model.windowRectInView(*w).intersected(QRectF(QPointF(0, 0), view)));
    } else {
        const QRectF s = model.selection();
        add(s);
        const QString label = QString::fromStdString(captureSizeLabel(s.size(), model.backingScale()));
        add(captureSizeLabelPill(s, measure(sizeFont(), label), view));
        if (model.rulerHeld() && model.cursor())
            if (const auto r = captureRuler(*model.cursor(), s, view)) {
                const QPointF p = *model.cursor();
                // The rectangle is y-up, so this band runs from 2 points below the horizontal line
                // to 26 above it. The next one runs from 2 left of the vertical line to 62 right
                // of it.
                add(QRectF(r->minX, p.y() - 2, r->maxX - r->minX, 4 + 24));
                add(QRectF(p.x() - 2, r->minY, 4 + 60, r->maxY - r->minY));
            }
    }
    return region;
}

} // namespace glimra::overlays
