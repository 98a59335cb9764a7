/*
 * Turns pointer and key events into calls on the model, then paints whatever state the model
 * reports. Input points are flipped into the model's coordinates, where y grows upward, and the
 * model's rectangles are flipped back for drawing. After an event, changed() asks layout() where
 * the decorations now lie and queues a repaint of those places and the ones painted before.
 * paintEvent() calls layout() again, so the repainted region and the drawing come from the same
 * geometry. It lays down the dimmed base first, cuts clear areas into it, and puts the hint banner
 * on top.
 */
#include "Glimra/Overlays/RegionSelectionView.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

// White 0.03 at alpha 0.34, in bytes: an 8-bit colour takes the fast fill.
const QColor kDim(8, 8, 8, 87);
const QColor kOpaqueDim = QColor::fromRgbF(0.2f, 0.2f, 0.22f, 1.0f);
const QColor kHighlightFill = QColor::fromRgbF(1.0f, 0.34f, 0.56f, 0.16f);
const QColor kHighlightStroke = QColor::fromRgbF(1.0f, 0.38f, 0.6f, 0.96f);
const QColor kSelectionStroke = QColor::fromRgbF(1.0f, 0.36f, 0.58f, 0.98f);
const QColor kLoupeCentre = QColor::fromRgbF(1.0f, 0.36f, 0.58f, 0.95f);
const QColor kLabelFill = QColor::fromRgbF(0.1f, 0.05f, 0.1f, 0.9f);
const QColor kSizeLabelFill = QColor::fromRgbF(0.11f, 0.05f, 0.1f, 0.92f);
const QColor kSizeLabelStroke = QColor::fromRgbF(1.0f, 0.42f, 0.62f, 0.55f);
const QColor kLoupeLabelFill = QColor::fromRgbF(0.08f, 0.05f, 0.1f, 0.92f);
const QColor kHintFill = QColor::fromRgbF(0.11f, 0.05f, 0.1f, 0.9f);

constexpr qreal kHighlightRadius = 10;
constexpr qreal kHighlightStrokeWidth = 3;
constexpr qreal kLabelPadX = 14, kLabelPadY = 8;
constexpr qreal kSelectionRadius = 3;
constexpr qreal kSelectionStrokeWidth = 2;
constexpr qreal kCornerDot = 6;
constexpr qreal kSizeLabelPadX = 8, kSizeLabelPadY = 4, kSizeLabelRadius = 7;
constexpr qreal kMinimumDrawnSelection = 2;
constexpr qreal kLoupeStrokeWidth = 2.5;
constexpr qreal kLoupeLabelHeight = 20, kLoupeLabelExtraWidth = 26, kLoupeLabelGap = 26, kLoupeLabelRadius = 6;
constexpr qreal kSwatch = 10, kSwatchX = 6, kSwatchY = 5, kLoupeTextX = 20;
constexpr qreal kHintPadX = 18, kHintPadY = 8, kHintRadius = 11;
// Room around every decoration for antialiasing and stroke widths.
constexpr int kDirtyMargin = 4;

QFont labelFont() { return vesk::font(13, QFont::DemiBold); }
QFont sizeFont() { return vesk::font(12, QFont::DemiBold); }
QFont hintFont() { return vesk::font(13.5, QFont::Medium); }
QFont loupeFont() {
    // A fixed-pitch face gives labels of equal length boxes of equal width.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    return f;
}

QSizeF textSize(const QFont& font, const QString& text) {
    const QFontMetricsF m(font);
    return QSizeF(m.horizontalAdvance(text), m.height());
}

} // namespace

// When the still already has the paint format, the conversion shares its pixels; starting the
// painter detaches the copy, so the caller's image keeps its values. The dim is blended over: a
// white pixel of 255 becomes 255 * 168/255 + 8 * 87/255, about 171.
QImage RegionSelectionView::dimmedStill(const QImage& still) {
    QImage dimmed = still.convertToFormat(kPaintFormat);
    QPainter p(&dimmed);
    p.fillRect(dimmed.rect(), kDim);
    return dimmed;
}

RegionSelectionView::RegionSelectionView(RegionSelectionModel::Config config, bool translucent, QImage dimmed,
                                         QWidget* parent)
    : QWidget(parent), model_(std::move(config)), translucent_(translucent) {
    // Without tracking, Qt sends moves just while a button is held, and the hover highlight,
    // crosshair and loupe would not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Opaque painting means Qt does not clear the background first, so paintEvent() must cover
    // every exposed pixel. The still and the opaque dim both do; the translucent dim lets the
    // screen through and must not claim it.
    setAttribute(Qt::WA_OpaquePaintEvent, model_.hasStill() || !translucent_);
    if (!model_.hasStill() && translucent_) setAttribute(Qt::WA_TranslucentBackground);
    if (const auto& sampler = model_.sampler()) {
        // An image already in the paint format is shared rather than copied. Converting once here
        // spares each repaint a conversion.
        clear_ = sampler->still().format() == kPaintFormat ? sampler->still()
                                                           : sampler->still().convertToFormat(kPaintFormat);
        dimmed_ = dimmed.isNull() ? dimmedStill(clear_) : std::move(dimmed);
        // The ratio is the number of image pixels to a point: at 2, a still 2880 pixels wide
        // stands for 1440 points.
        clear_.setDevicePixelRatio(sampler->backingScale());
        dimmed_.setDevicePixelRatio(sampler->backingScale());
    }
    resize(model_.viewSize().toSize());
    setAccessibleName(QString::fromStdString(model_.hintText()));
}

// In a view 900 points high, a widget y of 100 becomes a model y of 800.
QPointF RegionSelectionView::toModel(QPointF p) const { return QPointF(p.x(), model_.viewSize().height() - p.y()); }

// A model rectangle's y is its lower edge, so the height is subtracted too. In a view 900 high, a
// rectangle at y 100 with height 50 gets its widget top at 750.
QRectF RegionSelectionView::toWidget(const QRectF& r) const {
    return QRectF(r.x(), model_.viewSize().height() - r.y() - r.height(), r.width(), r.height());
}

// At most one of highlight, selection and crosshair is set, in that order of precedence; the loupe
// is independent of them and the hint is always placed. Whenever a highlight, selection or loupe
// is set, its label is set with it, and paintEvent() relies on that when it dereferences the
// labels.
RegionSelectionView::Layout RegionSelectionView::layout() const {
    Layout l;
    if (model_.mode() == OverlayInitialMode::window && model_.hoveredWindow()) {
        if (const auto visible = model_.highlightRect()) {
            l.highlight = toWidget(*visible);
            const QSizeF text = textSize(labelFont(), QString::fromStdString(model_.windowLabel()));
            const QSizeF box(text.width() + 2 * kLabelPadX, text.height() + 2 * kLabelPadY);
            // The centre is already in widget coordinates, so this box needs no flip. It can be
            // larger than a small window's highlight, which is why decorationRegion() adds it
            // separately.
            l.highlightLabel = QRectF(l.highlight->center() - QPointF(box.width() / 2, box.height() / 2), box);
        }
    } else if (const auto selection = model_.selection()) {
        // A selection under 2 points in either direction draws nothing, and since this branch is
        // already taken the crosshair stays hidden as well.
        if (selection->width() >= kMinimumDrawnSelection && selection->height() >= kMinimumDrawnSelection) {
            l.selection = toWidget(*selection);
            const QSizeF text = textSize(sizeFont(), QString::fromStdString(model_.sizeLabel()));
            // The model is given the bare text size. The padding is added to the box afterwards,
            // growing it rightward and upward from this origin in model coordinates.
            const QPointF origin = model_.sizeLabelOrigin(text);
            l.sizeLabel =
                toWidget(QRectF(origin, QSizeF(text.width() + 2 * kSizeLabelPadX, text.height() + 2 * kSizeLabelPadY)));
        }
    } else if (model_.cursor()) {
        l.crosshair = QPointF(model_.cursor()->x(), model_.viewSize().height() - model_.cursor()->y());
    }
    if (const auto circle = model_.loupeCircle()) {
        l.loupe = toWidget(*circle);
        const QSizeF text = textSize(loupeFont(), QString::fromStdString(model_.loupeLabel()));
        // In model coordinates the circle's y is its bottom edge. The box starts 26 below that and
        // is 20 high, which leaves a gap of 6 under the circle.
        const QRectF box(circle->center().x() - (text.width() + kLoupeLabelExtraWidth) / 2,
                         circle->y() - kLoupeLabelGap, text.width() + kLoupeLabelExtraWidth, kLoupeLabelHeight);
        l.loupeLabel = toWidget(box);
    }
    const QSizeF hint = textSize(hintFont(), QString::fromStdString(model_.hintText()));
    l.hint = toWidget(
        QRectF(model_.hintBannerOrigin(hint), QSizeF(hint.width() + 2 * kHintPadX, hint.height() + 2 * kHintPadY)));
    return l;
}

// The margin has to contain whatever is drawn outside a decoration's rectangle: the corner dots
// reach 3 points past the selection, and a highlight stroke of 3 reaches 1.5. Raise kDirtyMargin
// when a stroke or dot grows beyond it, or moving decorations leave trails.
QRegion RegionSelectionView::decorationRegion(const Layout& l) const {
    QRegion region;
    const auto add = [&](const std::optional<QRectF>& r) {
        if (r) region += r->toAlignedRect().adjusted(-kDirtyMargin, -kDirtyMargin, kDirtyMargin, kDirtyMargin);
    };
    add(l.highlight);
    add(l.highlightLabel);
    add(l.selection);
    add(l.sizeLabel);
    add(l.loupe);
    add(l.loupeLabel);
    if (l.crosshair) {
        // The crosshair spans the widget, so it adds two thin strips instead of a bounding box
        // that would repaint everything. At y 100.7 the strip covers rows 96 to 103.
        region += QRect(0, int(l.crosshair->y()) - kDirtyMargin, width(), 2 * kDirtyMargin);
        region += QRect(int(l.crosshair->x()) - kDirtyMargin, 0, 2 * kDirtyMargin, height());
    }
    return region;
}

void RegionSelectionView::changed() {
    setAccessibleName(QString::fromStdString(model_.hintText()));
    const QRegion now = decorationRegion(layout());
    // The old region must be included, or the previous decorations would stay on screen. Qt merges
    // pending updates, so replacing painted_ before the paint has happened loses nothing when
    // several moves arrive in a row.
    update(painted_ + now);
    painted_ = now;
}

// The repaint is queued before the callback runs. An empty choice means that the selection goes on
// and there is nothing to report.
void RegionSelectionView::deliver(const std::optional<RegionSelectionModel::Choice>& choice) {
    changed();
    if (choice && onChoice) onChoice(*choice);
}

void RegionSelectionView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = toModel(event->position());
    // A move has no single button of its own, so the held buttons decide between drag and hover.
    // Shift is read anew on every move and can be pressed or released in the middle of a drag.
    if (event->buttons() & Qt::LeftButton)
        model_.dragged(p, event->modifiers() & Qt::ShiftModifier);
    else
        model_.pointerMoved(p);
    changed();
}

// Buttons other than left and right reach neither the model nor the repaint.
void RegionSelectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        deliver(model_.rightPressed());
    else if (event->button() == Qt::LeftButton)
        deliver(model_.leftPressed(toModel(event->position())));
}

void RegionSelectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) deliver(model_.leftReleased(toModel(event->position())));
}

void RegionSelectionView::keyPressEvent(QKeyEvent* event) {
    using Key = RegionSelectionModel::Key;
    Key key = Key::other;
    if (event->key() == Qt::Key_Escape)
        key = Key::escape;
    else if (event->key() == Qt::Key_Space)
        key = Key::space;
    else if (event->text().toLower() == QStringLiteral("c") || event->key() == Qt::Key_C)
        key = Key::c;
    // Holding Space sends repeated presses; dropping them makes one hold count as one press for
    // the model.
    if (key == Key::space && event->isAutoRepeat()) return;
    deliver(model_.keyPressed(key));
    update();
}

void RegionSelectionView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat can also send releases while the key is still down, and those must not end the
    // hold.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) model_.spaceReleased();
}

void RegionSelectionView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Painting is limited to the changed region, so drawing the full-size still below costs no
    // more than the rectangles queued by changed().
    p.setClipRegion(event->region());
    const QRectF bounds = rect();
    if (!dimmed_.isNull()) {
        p.drawImage(bounds, dimmed_);
    } else if (translucent_) {
        // Source mode writes the dim with its own alpha in place of what the pixel held, so the
        // result does not depend on earlier content.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(bounds, kDim);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        p.fillRect(bounds, kOpaqueDim);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    // Draws the whole clear still through a clip, so its pixels land exactly where the dimmed ones
    // were. Intersecting keeps the event's region in force, and restore() brings that clip back
    // for the next decoration.
    const auto showClear = [&](const QRectF& area) {
        p.save();
        p.setClipRect(area, Qt::IntersectClip);
        p.drawImage(bounds, clear_);
        p.restore();
    };

    if (l.highlight) {
        if (!clear_.isNull()) showClear(*l.highlight);
        QPainterPath outline;
        outline.addRoundedRect(*l.highlight, kHighlightRadius, kHighlightRadius);
        p.fillPath(outline, kHighlightFill);
        p.strokePath(outline, QPen(kHighlightStroke, kHighlightStrokeWidth));
        QPainterPath box;
        box.addRoundedRect(*l.highlightLabel, kHighlightRadius, kHighlightRadius);
        p.fillPath(box, kLabelFill);
        p.setFont(labelFont());
        p.setPen(Qt::white);
        // The insets undo the padding added in layout(), leaving the text exactly its measured
        // size.
        p.drawText(l.highlightLabel->adjusted(kLabelPadX, kLabelPadY, -kLabelPadX, -kLabelPadY),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(model_.windowLabel()));
    }
    if (l.selection) {
        if (!clear_.isNull()) {
            showClear(*l.selection);
        } else {
            // Blending a transparent colour would change nothing; Source mode replaces the dim and
            // opens a hole onto the live screen. Where nothing can show through, a shade 1.4 times
            // as bright marks the area instead.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(*l.selection, translucent_ ? QColor(Qt::transparent) : kOpaqueDim.lighter(140));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        QPainterPath outline;
        outline.addRoundedRect(*l.selection, kSelectionRadius, kSelectionRadius);
        p.strokePath(outline, QPen(kSelectionStroke, kSelectionStrokeWidth));
        // fillPath() and strokePath() bring their own brush and pen, so these settings serve the
        // dots alone; the pen is set again before the text.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const QPointF corner :
             {l.selection->topLeft(), l.selection->topRight(), l.selection->bottomLeft(), l.selection->bottomRight()})
            p.drawEllipse(corner, kCornerDot / 2, kCornerDot / 2);
        QPainterPath box;
        box.addRoundedRect(*l.sizeLabel, kSizeLabelRadius, kSizeLabelRadius);
        p.fillPath(box, kSizeLabelFill);
        p.strokePath(box, QPen(kSizeLabelStroke, 1));
        p.setFont(sizeFont());
        p.setPen(Qt::white);
        p.drawText(l.sizeLabel->adjusted(kSizeLabelPadX, kSizeLabelPadY, -kSizeLabelPadX, -kSizeLabelPadY),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(model_.sizeLabel()));
    }
    if (l.crosshair) {
        QPen dashed(QColor::fromRgbF(1, 1, 1, 0.32f), 1);
        // Dash lengths count in pen widths, so at width 1 this is 4 on and 4 off.
        dashed.setDashPattern({4, 4});
        p.setPen(dashed);
        // Antialiasing would smear a one-point line between two pixel rows; it is switched back on
        // for the round shapes that follow.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawLine(QPointF(0, l.crosshair->y()), QPointF(width(), l.crosshair->y()));
        p.drawLine(QPointF(l.crosshair->x(), 0), QPointF(l.crosshair->x(), height()));
        p.setRenderHint(QPainter::Antialiasing);
    }
    if (l.loupe) {
        // Without a patch neither the loupe nor its label is drawn, though layout() has placed
        // both.
        if (const auto patch = model_.loupePatch()) {
            QPainterPath circle;
            circle.addEllipse(*l.loupe);
            p.save();
            p.setClipPath(circle, Qt::IntersectClip);
            // Smoothing would blend neighbours; without it each enlarged pixel stays a solid
            // square that can be told apart.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // The patch is in image pixels and is taken from the still itself, so the dim and the
            // decorations do not appear in the loupe. The sampler is dereferenced here, so a patch
            // requires one.
            QImage pixels = model_.sampler()->still().copy(*patch);
            p.drawImage(*l.loupe, pixels);
            p.restore();
            const qreal cell = RegionSelectionModel::kLoupeDiameter / RegionSelectionModel::kLoupePixels;
            p.setPen(QPen(kLoupeCentre, 1.5));
            // A selection drawn earlier leaves a white brush, which would fill the cell mark and
            // the ring and hide the enlarged pixels.
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(l.loupe->center() - QPointF(cell / 2, cell / 2), QSizeF(cell, cell)));
            p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.92f), kLoupeStrokeWidth));
            p.drawEllipse(*l.loupe);
            QPainterPath box;
            box.addRoundedRect(*l.loupeLabel, kLoupeLabelRadius, kLoupeLabelRadius);
            p.fillPath(box, kLoupeLabelFill);
            p.setPen(Qt::NoPen);
            p.setBrush(model_.sampledColor());
            // In the box of height 20, a swatch of 10 placed 5 above the bottom is centred. It
            // spans x 6 to 16, and the text starts at 20.
            p.drawEllipse(
                QRectF(l.loupeLabel->left() + kSwatchX, l.loupeLabel->bottom() - kSwatchY - kSwatch, kSwatch, kSwatch));
            p.setFont(loupeFont());
            p.setPen(Qt::white);
            p.drawText(l.loupeLabel->adjusted(kLoupeTextX, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::fromStdString(model_.loupeLabel()));
        }
    }
    // Drawn last, so the hint stays readable where a highlight or selection runs beneath it.
    QPainterPath hint;
    hint.addRoundedRect(l.hint, kHintRadius, kHintRadius);
    p.fillPath(hint, kHintFill);
    p.strokePath(hint, QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    p.setFont(hintFont());
    p.setPen(Qt::white);
    p.drawText(l.hint.adjusted(kHintPadX, kHintPadY, -kHintPadX, -kHintPadY), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(model_.hintText()));
}
