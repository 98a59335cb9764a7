/*
 * Implements two push buttons that share their label code and differ in plate and press feedback.
 * labelSize() is the common measure: paddedLabelSize() turns it into the size hint, and
 * paintLabel() uses it to centre the picture and title. The primary button's pressed and released
 * signals drive an animation whose value, pressProgress_, sets both scale and fill opacity at the
 * next paint. The glass button keeps no press state of its own and reads isDown() while painting.
 */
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
constexpr int kPrimarySymbolPoints = 14;
constexpr int kGlassSymbolPoints = 13;
constexpr qreal kSymbolGap = 6;

// The picture that leads a button's title: its symbol in the ink, else its icon.
QPixmap leadingPicture(const QAbstractButton& button, const std::optional<VeskSymbol>& symbol, const QColor& ink) {
    // Pictures are made for the screen's pixel ratio, so they stay sharp on high-density displays.
    const qreal ratio = button.devicePixelRatioF();
    if (symbol) return VeskIconRegistry::shared().pixmap(*symbol, button.iconSize().width(), ratio, ink);
    if (button.icon().isNull()) return {};
    // The painter's opacity dims a disabled button; the icon keeps its colours.
    return button.icon().pixmap(button.iconSize(), ratio);
}

bool hasPicture(const QAbstractButton& button, const std::optional<VeskSymbol>& symbol) {
    // Follows the same choice as leadingPicture() without rendering anything, which is enough for
    // a size hint.
    return symbol.has_value() || !button.icon().isNull();
}

QSizeF labelSize(const QAbstractButton& button, bool picture) {
    const QFontMetricsF metrics(button.font());
    const qreal textWidth = button.text().isEmpty() ? 0 : metrics.horizontalAdvance(button.text());
    qreal width = textWidth;
    qreal height = metrics.height();
    if (picture) {
        // The gap counts only between a picture and a title: a 14 wide picture with a 30 wide
        // title takes 50, the picture alone 14.
        width += button.iconSize().width() + (textWidth > 0 ? kSymbolGap : 0);
        height = std::max(height, qreal(button.iconSize().height()));
    }
    return {width, height};
}

QSize paddedLabelSize(const QAbstractButton& button, bool picture, qreal horizontal, qreal vertical) {
    const QSizeF label = labelSize(button, picture);
    // Rounded up so the label always fits: a 40.2 wide title with a padding of 14 on both sides
    // needs 68.2 and gets 69.
    return QSize(static_cast<int>(std::ceil(label.width() + 2 * horizontal)),
                 static_cast<int>(std::ceil(label.height() + 2 * vertical)));
}

// The picture and the title side by side, centred as one group in `rect`.
void paintLabel(QPainter& painter, const QAbstractButton& button, const QRectF& rect, const QPixmap& picture,
                const QColor& ink) {
    const QSizeF label = labelSize(button, !picture.isNull());
    qreal x = rect.center().x() - label.width() / 2;
    if (!picture.isNull()) {
        // The size in logical pixels; at a ratio of 2, a pixmap 28 pixels wide counts as 14.
        const QSizeF pictureSize = picture.deviceIndependentSize();
        painter.drawPixmap(QPointF(x, rect.center().y() - pictureSize.height() / 2), picture);
        // Steps by the icon size, not the pixmap's own width, because labelSize() reserved that
        // much.
        x += button.iconSize().width() + kSymbolGap;
    }
    if (button.text().isEmpty()) return;
    painter.setPen(ink);
    painter.setFont(button.font());
    // The text box runs on to the plate's right edge, so x alone places the title and a rounding
    // difference in its measured width does not matter.
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, button.text());
}

// Points in the cut-off corners count as outside, so the clickable area follows the rounded plate.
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
    setIconSize(QSize(kPrimarySymbolPoints, kPrimarySymbolPoints));
    animation_->setDuration(kPrimaryPressMilliseconds);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step stores the progress and schedules a repaint; painting reads nothing else
    // from the animation.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressProgress_ = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
}

void VeskPrimaryButton::setSymbol(std::optional<VeskSymbol> symbol) {
    symbol_ = symbol;
    // A picture changes the size hint, so the parent layout has to ask again; update() alone would
    // repaint at the old size.
    updateGeometry();
    update();
}

QSize VeskPrimaryButton::sizeHint() const {
    return paddedLabelSize(*this, hasPicture(*this, symbol_), kPrimaryHorizontalPadding, kPrimaryVerticalPadding);
}

// Runs from 1 at rest to 0.98 fully pressed; a progress of 0.5 gives 0.99.
qreal VeskPrimaryButton::currentScale() const { return 1.0 + (kPrimaryPressedScale - 1.0) * pressProgress_; }

void VeskPrimaryButton::animatePress(bool pressed) {
    animation_->stop();
    // Starting from the current progress lets a release in mid-press turn back without a jump.
    // From 0.4 the plate eases to 0, still over the full 120 ms.
    animation_->setStartValue(pressProgress_);
    animation_->setEndValue(pressed ? 1.0 : 0.0);
    animation_->start();
}

bool VeskPrimaryButton::hitButton(const QPoint& pos) const {
    // Tests the unscaled plate, so the shrinking while pressed does not move the edge away from
    // the pointer.
    return insideRoundedRect(QRectF(rect()), kPrimaryCornerRadius, QPointF(pos));
}

void VeskPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(vesk::kDisabledButtonOpacity);
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the plate shrink towards its middle; scaling
    // alone would pull it to the top left corner.
    painter.translate(centre);
    painter.scale(currentScale(), currentScale());
    painter.translate(-centre);

    QColor fill(255, 255, 255);
    // Blends from 0.96 at rest to 0.82 pressed, so halfway is 0.89. A disabled button's painter
    // opacity multiplies with this.
    fill.setAlphaF(kPrimaryFillOpacity + (kPrimaryPressedFillOpacity - kPrimaryFillOpacity) * pressProgress_);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), kPrimaryCornerRadius, kPrimaryCornerRadius);
    painter.fillPath(plate, fill);

    QColor ink(0, 0, 0);
    ink.setAlphaF(kPrimaryTextOpacity);
    paintLabel(painter, *this, QRectF(rect()), leadingPicture(*this, symbol_, ink), ink);
}

VeskGlassButton::VeskGlassButton(const QString& text, bool isActive, QWidget* parent)
    : QAbstractButton(parent), isActive_(isActive) {
    setText(text);
    setFont(vesk::font(kGlassFontPoints, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kGlassSymbolPoints, kGlassSymbolPoints));
}

void VeskGlassButton::setSymbol(std::optional<VeskSymbol> symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void VeskGlassButton::setActive(bool active) {
    // An unchanged state needs no repaint. A changed one affects just colours, so the layout is
    // not told.
    if (isActive_ == active) return;
    isActive_ = active;
    update();
}

QSize VeskGlassButton::sizeHint() const {
    return paddedLabelSize(*this, hasPicture(*this, symbol_), kGlassHorizontalPadding, kGlassVerticalPadding);
}

bool VeskGlassButton::hitButton(const QPoint& pos) const {
    return insideRoundedRect(QRectF(rect()), kGlassCornerRadius, QPointF(pos));
}

void VeskGlassButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The two factors multiply and apply to plate and label alike: 0.78 while pressed, 0.45 when
    // disabled.
    painter.setOpacity((isDown() ? kGlassPressedOpacity : 1.0) * (isEnabled() ? 1.0 : vesk::kDisabledButtonOpacity));
    vesk::paintGlassPlate(painter, QRectF(rect()), kGlassCornerRadius,
                          isActive_ ? VeskGlassTokens::surface3() : VeskGlassTokens::surface2(),
                          isActive_ ? VeskGlassTokens::borderStrong() : VeskGlassTokens::borderSubtle());
    const QColor ink = VeskGlassTokens::textPrimary();
    paintLabel(painter, *this, QRectF(rect()), leadingPicture(*this, symbol_, ink), ink);
}
