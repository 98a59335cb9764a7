/*
 * Paints the still frame with its shadow, the focus marker and the hint, and turns a left-button
 * release into a normalized focus point. Painting and hit testing share imageRect, so the marker
 * lands where the user clicked at whatever size the widget has. A click doesn't move the marker by
 * itself: the point goes out through onFocusPoint and the marker changes when setFocusMarker is
 * called.
 */
#include "Glimra/VideoStudio/FocusPreview.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "Glimra/VideoStudio/FocusPreviewMapping.hpp"
#include "Glimra/VideoStudio/VideoCardParts.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

using namespace glimra::videostudio;

namespace {

constexpr double kCornerRadius = 10;
constexpr double kShadowBlurRadius = 14;
constexpr double kShadowOffsetY = 6;
constexpr double kShadowOpacity = 0.4;
constexpr double kRingDiameter = 34;
constexpr double kDotDiameter = 14;
constexpr double kDotOpacity = 0.32;
constexpr int kPlusPixels = 11;
constexpr double kChipInset = 8;
constexpr double kChipPaddingX = 10;
constexpr double kChipPaddingY = 5;
constexpr double kChipOpacity = 0.62;
constexpr double kHintOpacity = 0.9;

} // namespace

FocusPreview::FocusPreview(QWidget* parent) : QWidget(parent) { setCursor(Qt::CrossCursor); }

// Compares cache keys instead of pixels: copies of one QImage share the key, so setting the same
// frame again costs no repaint. Two null images also count as equal.
void FocusPreview::setFrame(const QImage& frame) {
    if (frame.cacheKey() == frame_.cacheKey()) return;
    frame_ = frame;
    update();
}

void FocusPreview::setFocusMarker(std::optional<GlimraPoint> focus) {
    if (focus == focus_) return;
    focus_ = focus;
    update();
}

void FocusPreview::setHint(const QString& hint) {
    hint_ = hint;
    update();
}

// Uses the size after the device pixel ratio, so a 1920×1080 image at ratio 2 counts as 960×540.
// It is worked out on each call and therefore follows resizes; without a frame it is empty.
QRectF FocusPreview::imageRect() const {
    return frame_.isNull() ? QRectF() : fittedImageRect(frame_.deviceIndependentSize(), size());
}

// QWidget ignores a press by default and lets the parent have it. Accepting it makes this widget
// receive the matching release, even when the pointer has left it by then.
void FocusPreview::mousePressEvent(QMouseEvent* event) { event->accept(); }

void FocusPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto focus = focusPointForClick(imageRect(), event->position());
    // Without a frame the rectangle is empty, no focus comes back and the callback isn't called.
    if (focus && onFocusPoint) onFocusPoint(*focus);
}

void FocusPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF image = imageRect();
    if (!image.isEmpty()) {
        // A soft shadow: a few widening translucent plates under the frame.
        p.setPen(Qt::NoPen);
        // The spreads are 3.5, 7, 10.5 and 14, half of it added on each side, so the widest plate
        // reaches 7 beyond the frame. Each has alpha 17 of 255; they overlap most near the frame,
        // which makes the shadow fade outwards.
        for (int i = 0; i < 4; ++i) {
            const double spread = kShadowBlurRadius * (i + 1) / 4.0;
            p.setBrush(QColor(0, 0, 0, int(255 * kShadowOpacity / 6)));
            p.drawRoundedRect(
                image.translated(0, kShadowOffsetY).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                kCornerRadius + spread / 2, kCornerRadius + spread / 2);
        }
        QPainterPath clip;
        clip.addRoundedRect(image, kCornerRadius, kCornerRadius);
        // The clip rounds the frame's corners and must be undone before the marker and the hint
        // are drawn, or it would cut them off at the frame's edge.
        p.save();
        p.setClipPath(clip);
        p.drawImage(image, frame_);
        p.restore();
    }
    const QColor accent = accentColor();
    if (focus_ && !image.isEmpty()) {
        const QPointF centre = focusMarkerCentre(image, *focus_);
        p.setPen(QPen(accent, 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the outline, so a radius of 16 gives a ring with an
        // outer diameter of 34.
        p.drawEllipse(centre, kRingDiameter / 2 - 1, kRingDiameter / 2 - 1);
        QColor dot = accent;
        dot.setAlphaF(kDotOpacity);
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(centre, kDotDiameter / 2, kDotDiameter / 2);
        const QPixmap plus =
            VeskIconRegistry::shared().pixmap(VeskSymbol("plus"), kPlusPixels, devicePixelRatioF(), Qt::white);
        p.drawPixmap(centre - QPointF(kPlusPixels / 2.0, kPlusPixels / 2.0), plus);
    }
    // Drawn even when there is no frame, since the chip is placed against the widget rather than
    // the image.
    if (!hint_.isEmpty()) {
        p.setFont(vesk::font(VeskTextStyle::caption2, QFont::Medium));
        const QFontMetricsF metrics(p.font());
        const double w = metrics.horizontalAdvance(hint_) + 2 * kChipPaddingX;
        const double h = metrics.height() + 2 * kChipPaddingY;
        // Grows leftwards from the right edge: in a widget 400 wide, a chip of 120 starts at 272.
        const QRectF chip(width() - kChipInset - w, kChipInset, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(255 * kChipOpacity)));
        p.drawRoundedRect(chip, h / 2, h / 2);
        QColor ink(Qt::white);
        ink.setAlphaF(kHintOpacity);
        p.setPen(ink);
        p.drawText(chip, Qt::AlignCenter, hint_);
    }
}
