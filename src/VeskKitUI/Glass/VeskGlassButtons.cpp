#include "VeskKitUI/Glass/VeskGlassButtons.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr qreal kPrimaryFontPoints = 13;
constexpr qreal kPrimaryHorizontalPadding = 14;
constexpr qreal kPrimaryVerticalPadding = 7;
constexpr qreal kPrimaryCornerRadius = 9;
constexpr qreal kPrimaryFillOpacity = 0.96;
constexpr qreal kPrimaryPressedFillOpacity = 0.82;
constexpr qreal kPrimaryPressedScale = 0.98;
constexpr int kPrimaryPressMilliseconds = 120;
constexpr qreal kPrimaryTextOpacity = 0.9;

constexpr qreal kGlassFontPoints = 12.5;
constexpr qreal kGlassHorizontalPadding = 11;
constexpr qreal kGlassVerticalPadding = 6;
constexpr qreal kGlassCornerRadius = 8;
constexpr qreal kGlassPressedOpacity = 0.78;

QSize paddedTextSize(const QFont& font, const QString& text, qreal horizontal, qreal vertical) {
    const QFontMetricsF metrics(font);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text) + 2 * horizontal)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * vertical)));
}

bool insideRoundedRect(const QRectF& rect, qreal radius, const QPointF& point) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path.contains(point);
}

} // namespace

VeskPrimaryButton::VeskPrimaryButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), animation_(new QVariantAnimation(this)) {
    setText(text);
    setFont(vesk::font(kPrimaryFontPoints, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    animation_->setDuration(kPrimaryPressMilliseconds);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressProgress_ = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
}

QSize VeskPrimaryButton::sizeHint() const {
    return paddedTextSize(font(), text(), kPrimaryHorizontalPadding, kPrimaryVerticalPadding);
}

qreal VeskPrimaryButton::currentScale() const {
    return 1.0 + (kPrimaryPressedScale - 1.0) * pressProgress_;
}

void VeskPrimaryButton::animatePress(bool pressed) {
    animation_->stop();
    animation_->setStartValue(pressProgress_);
    animation_->setEndValue(pressed ? 1.0 : 0.0);
    animation_->start();
}

bool VeskPrimaryButton::hitButton(const QPoint& pos) const {
    return insideRoundedRect(QRectF(rect()), kPrimaryCornerRadius, QPointF(pos));
}

void VeskPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(currentScale(), currentScale());
    painter.translate(-centre);

    QColor fill(255, 255, 255);
    fill.setAlphaF(kPrimaryFillOpacity + (kPrimaryPressedFillOpacity - kPrimaryFillOpacity) * pressProgress_);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), kPrimaryCornerRadius, kPrimaryCornerRadius);
    painter.fillPath(plate, fill);

    QColor ink(0, 0, 0);
    ink.setAlphaF(kPrimaryTextOpacity);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

VeskGlassButton::VeskGlassButton(const QString& text, bool isActive, QWidget* parent)
    : QAbstractButton(parent), isActive_(isActive) {
    setText(text);
    setFont(vesk::font(kGlassFontPoints, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void VeskGlassButton::setActive(bool active) {
    if (isActive_ == active)
        return;
    isActive_ = active;
    update();
}

QSize VeskGlassButton::sizeHint() const {
    return paddedTextSize(font(), text(), kGlassHorizontalPadding, kGlassVerticalPadding);
}

bool VeskGlassButton::hitButton(const QPoint& pos) const {
    return insideRoundedRect(QRectF(rect()), kGlassCornerRadius, QPointF(pos));
}

void VeskGlassButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isDown() ? kGlassPressedOpacity : 1.0);
    vesk::paintGlassPlate(painter, QRectF(rect()), kGlassCornerRadius,
                          isActive_ ? VeskGlassTokens::surface3() : VeskGlassTokens::surface2(),
                          isActive_ ? VeskGlassTokens::borderStrong() : VeskGlassTokens::borderSubtle());
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
