/*
 * Turns an endless animation from 0 to 360 into repaints of an arc. While it runs, each animation
 * value goes through setAngle(), which stores the angle and asks for a repaint; paintEvent() reads
 * only that angle, the diameter and the colour. With the animation stopped, setAngle() holds a
 * fixed frame.
 */
#include "VeskKitUI/Controls/VeskSpinner.hpp"

#include <cmath>

#include <QPainter>
#include <QVariantAnimation>

#include "VeskKit/UI/VeskGlassTokens.hpp"

namespace {

constexpr int kTurnMilliseconds = 1000;
constexpr qreal kArcSpanDegrees = 270;
constexpr qreal kLineWidthFraction = 0.12;

} // namespace

VeskSpinner::VeskSpinner(int diameter, QWidget* parent)
    : QWidget(parent), diameter_(std::max(4, diameter)), color_(VeskGlassTokens::textPrimary()),
      animation_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    animation_->setStartValue(0.0);
    animation_->setEndValue(360.0);
    animation_->setDuration(kTurnMilliseconds);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setAngle(v.toReal()); });
}

void VeskSpinner::start() {
    if (!isSpinning()) animation_->start();
}

void VeskSpinner::stop() { animation_->stop(); }

bool VeskSpinner::isSpinning() const { return animation_->state() == QAbstractAnimation::Running; }

void VeskSpinner::setAngle(qreal degrees) {
    // An infinite angle would become NaN in fmod and then have no valid conversion to int when
    // painting.
    if (!std::isfinite(degrees)) return;
    // 450 becomes 90 and 360 becomes 0; negative angles keep their sign.
    angle_ = std::fmod(degrees, 360.0);
    update();
}

void VeskSpinner::setColor(const QColor& color) {
    color_ = color;
    update();
}

void VeskSpinner::hideEvent(QHideEvent* event) {
    // A hidden spinner costs nothing: it resumes when shown and started again.
    stop();
    QWidget::hideEvent(event);
}

void VeskSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = std::max<qreal>(1.5, diameter_ * kLineWidthFraction);
    // A pen is centred on its path, so half the line comes off each side to keep the stroke inside
    // the square: at 16, a 1.92 line insets it by 0.96.
    const QRectF ring = QRectF(0, 0, diameter_, diameter_).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QColor faint = color_;
    faint.setAlphaF(color_.alphaF() * 0.2);
    painter.setPen(QPen(faint, line));
    painter.drawEllipse(ring);
    // Angle 0 starts the arc at 90 * 16 = 1440, twelve o'clock, and angle 90 at 0, three o'clock;
    // the negative span runs clockwise.
    QPen arc(color_, line);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt angles run counter-clockwise in 1/16 degree; the arc turns clockwise.
    painter.drawArc(ring, static_cast<int>((90 - angle_) * 16), static_cast<int>(-kArcSpanDegrees * 16));
}
