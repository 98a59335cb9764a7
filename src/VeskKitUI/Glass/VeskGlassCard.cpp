/*
 * Paints the rounded glass plate and provides a card widget that puts it behind a vertical layout.
 * paintGlassPlate() works on any painter and rectangle, so other widgets can share the look.
 */
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "VeskKit/UI/VeskGlassTokens.hpp"

namespace vesk {

void paintGlassPlate(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& fill,
                     const QColor& border, qreal borderWidth) {
    // Gives the caller its pen, brush and render hints back; an opacity set beforehand still
    // applies here.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Capped at half the shorter side: a radius of 9 on a plate 12 high becomes 6.
    const qreal radius = std::min(cornerRadius, std::min(rect.width(), rect.height()) / 2);
    QPainterPath plate;
    plate.addRoundedRect(rect, radius, radius);
    painter.fillPath(plate, fill);
    const qreal inset = borderWidth / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    // Keeps the border parallel to the outer curve: radius 9 with a 1 wide border gives 8.5.
    // Square corners stay at 0.
    const qreal innerRadius = std::max<qreal>(0, radius - inset);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, innerRadius, innerRadius);
    painter.restore();
}

} // namespace vesk

VeskGlassCard::VeskGlassCard(qreal padding, qreal cornerRadius, QWidget* content, QWidget* parent)
    : QWidget(parent), padding_(padding), cornerRadius_(cornerRadius), layout_(new QVBoxLayout(this)) {
    // Negative or non-finite padding lays out as 0, though padding() still returns the value
    // passed in.
    const int margin = static_cast<int>(std::lround(std::isfinite(padding) ? std::max<qreal>(0, padding) : 0));
    layout_->setContentsMargins(margin, margin, margin, margin);
    layout_->setSpacing(8);
    if (content) layout_->addWidget(content);
}

void VeskGlassCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    vesk::paintGlassPlate(painter, QRectF(rect()), cornerRadius_, VeskGlassTokens::surface1(),
                          VeskGlassTokens::borderSubtle());
}
