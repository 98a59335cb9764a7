/*
 * Maps a real range onto the integer ticks of a QSlider: realValue() turns a tick into a number
 * and setRealValue() rounds a number to whole steps. Changes arrive through valueChanged, which
 * the constructor forwards to onUserChange unless settingProgrammatically_ is raised.
 * mousePressEvent() moves the knob under the pointer before QSlider sees the press, so dragging
 * stays QSlider's own work.
 */
#include "VeskKitUI/Controls/VeskSlider.hpp"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"

namespace {

constexpr int kMaxTicks = 10000;

QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

} // namespace

// Each fallback builds on the members before it, so their declaration order matters. A minimum,
// maximum and step of 5, 5 and 0 give a range from 5 to 6 in steps of 0.01, which is 100 ticks.
VeskSlider::VeskSlider(double minimum, double maximum, double step, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), minimum_(std::isfinite(minimum) ? minimum : 0),
      maximum_(std::isfinite(maximum) && maximum > minimum_ ? maximum : minimum_ + 1),
      step_(std::isfinite(step) && step > 0 ? step : (maximum_ - minimum_) / 100) {
    const double ticks = std::min<double>(kMaxTicks, std::ceil((maximum_ - minimum_) / step_));
    setRange(0, static_cast<int>(ticks));
    setSingleStep(1);
    setPageStep(std::max(1, static_cast<int>(ticks / 10)));
    vesk::guardWheel(this);
    const QColor accent = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    // The handle reaches 5 px past the 4 px groove above and below, 14 px in all, so radius 7
    // makes it a circle.
    setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                                 "QSlider::sub-page:horizontal { border-radius: 2px; background: %2; }"
                                 "QSlider::handle:horizontal { width: 14px; margin: -5px 0; border-radius: 7px;"
                                 " background: white; }")
                      .arg(css(VeskGlassTokens::surface3()), css(accent)));
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!settingProgrammatically_ && onUserChange) onUserChange(realValue());
    });
}

double VeskSlider::realValue() const {
    // The last tick is the maximum itself even when the steps do not divide the range: 0 to 1 by
    // 0.3 has 4 ticks, and tick 4 reads 1, not 1.2.
    if (value() >= maximum()) return maximum_;
    return minimum_ + value() * step_;
}

void VeskSlider::setRealValue(double value) {
    // NaN would pass through the clamp and has no defined rounding.
    if (!std::isfinite(value)) return;
    const double clamped = std::clamp(value, minimum_, maximum_);
    settingProgrammatically_ = true;
    setValue(static_cast<int>(std::lround((clamped - minimum_) / step_)));
    settingProgrammatically_ = false;
}

QRect VeskSlider::knobRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void VeskSlider::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || orientation() != Qt::Horizontal || knobRect().contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    // QSlider would step a page toward the pointer; the knob's middle goes
    // to the pointer instead.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect knob = knobRect();
    const int halfKnob = knob.width() / 2;
    // Works with the knob's left edge, which travels the groove less one knob: with a 114 px
    // groove at 0 and a 14 px knob, a press at 57 gives 50 of 100, the middle. Positions past the
    // ends give the end ticks.
    setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), at.x() - halfKnob - groove.left(),
                                                      groove.width() - knob.width(), option.upsideDown));
    // The press then lands in the knob's middle, so QSlider drags it on from
    // here without a jump.
    const QRect moved = knobRect();
    const QPoint onKnob(moved.left() + halfKnob, moved.center().y());
    QMouseEvent press(event->type(), QPointF(onKnob), event->globalPosition() + QPointF(onKnob - at), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    QSlider::mousePressEvent(&press);
    // Qt looks at the original event to decide whether the press goes on to the parent.
    event->setAccepted(press.isAccepted());
}
