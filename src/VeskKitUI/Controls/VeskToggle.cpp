/*
 * Draws a checkable button as a label on the left and a switch at the right edge. QAbstractButton
 * holds the on/off state and repaints when it changes, and the knob jumps between its two ends.
 * sizeHint(), trackRect() and paintEvent() share the track width and label gap, so the label's
 * area ends 10 short of the track. A click anywhere in the widget flips it, not just one on the
 * track.
 */
#include "VeskKitUI/Controls/VeskToggle.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr qreal kTrackWidth = 32;
constexpr qreal kTrackHeight = 18;
constexpr qreal kKnobInset = 2;
constexpr qreal kLabelGap = 10;

} // namespace

VeskToggle::VeskToggle(const QString& label, QWidget* parent)
    : QAbstractButton(parent), accent_(VeskProductPalette(VeskProductPalette::deepCrimson).accentColor()) {
    setText(label);
    setCheckable(true);
    setFont(vesk::font(VeskTextStyle::body));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeskToggle::setAccent(const QColor& accent) {
    accent_ = accent;
    update();
}

QSize VeskToggle::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The gap counts only with a label: 60.4 of text asks for 60.4 + 10 + 32, rounded up to 103,
    // and no text for 32.
    const qreal label = text().isEmpty() ? 0 : metrics.horizontalAdvance(text()) + kLabelGap;
    return QSize(static_cast<int>(std::ceil(label + kTrackWidth)),
                 static_cast<int>(std::ceil(std::max(kTrackHeight, metrics.height()))));
}

QRectF VeskToggle::trackRect() const {
    return QRectF(width() - kTrackWidth, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
}

void VeskToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    if (!text().isEmpty()) {
        painter.setPen(VeskGlassTokens::textPrimary());
        painter.setFont(font());
        painter.drawText(QRectF(0, 0, width() - kTrackWidth - kLabelGap, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
    const QRectF track = trackRect();
    QPainterPath path;
    path.addRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    painter.fillPath(path, isChecked() ? accent_ : VeskGlassTokens::surface3());
    const qreal knob = kTrackHeight - 2 * kKnobInset;
    // At width 103 the track runs from 71 to 103, so the 14-wide knob sits at 73 when off and 87
    // when on. QRectF::right() is x + width, without the - 1 of QRect.
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    // Otherwise the current pen would outline the knob.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
}
