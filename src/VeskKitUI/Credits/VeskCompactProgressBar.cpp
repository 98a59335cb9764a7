/*
 * Paints a rounded track and, over it, a tinted fill whose width is computed from the ratio and
 * the current widget width at each paint, so resizing needs no extra handling.
 */
#include "VeskKitUI/Credits/VeskCompactProgressBar.hpp"

#include <QPainter>

#include "VeskKit/Credits/VeskCreditsUIFormatter.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"

namespace {
constexpr int kHeightPoints = 5;
}

VeskCompactProgressBar::VeskCompactProgressBar(double ratio, const QColor& tint, QWidget* parent)
    : QWidget(parent), ratio_(ratio), tint_(tint) {
    setFixedHeight(kHeightPoints);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VeskCompactProgressBar::setRatio(double ratio, const QColor& tint) {
    ratio_ = ratio;
    tint_ = tint;
    update();
}

void VeskCompactProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(VeskGlassTokens::surface2());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const double fill = vesk::compactBarFillWidth(ratio_, width());
    if (fill <= 0) return;
    painter.setBrush(tint_);
    // The horizontal radius is capped at half the fill: a 4-point fill in a 5-point bar gets 2
    // instead of 2.5, so its ends stay round.
    painter.drawRoundedRect(QRectF(0, 0, fill, height()), std::min(radius, fill / 2), radius);
}
