/*
 * Paints a diagonal three-colour gradient and lays a faint white glow from the top left corner
 * over it. paint() takes its area and palette as arguments, and the widget passes its own.
 */
#include "VeskKitUI/Glass/VeskGroundBackground.hpp"

#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr qreal kGlowInnerRadiusPoints = 20.0;
constexpr qreal kGlowOuterRadiusPoints = 520.0;
constexpr qreal kGlowOpacity = 0.09;

} // namespace

VeskGroundBackground::VeskGroundBackground(VeskProductPalette palette, QWidget* parent)
    : QWidget(parent), palette_(palette) {
    // Qt does not clear the background first with this set, so paint() must cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VeskGroundBackground::setPalette(VeskProductPalette palette) {
    palette_ = palette;
    update();
}

void VeskGroundBackground::paint(QPainter& painter, const QRectF& area, VeskProductPalette palette) {
    const auto stops = palette.groundStops();
    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0.0, stops.topLeft);
    ground.setColorAt(0.5, stops.middle);
    ground.setColorAt(1.0, stops.bottomRight);
    painter.fillRect(area, ground);

    // The glow starts at the inner radius: inside it the colour is the full glow.
    QRadialGradient glow(area.topLeft(), kGlowOuterRadiusPoints);
    // Gradient stops are fractions of the outer radius: 20 of 520 is about 0.038.
    const qreal start = kGlowInnerRadiusPoints / kGlowOuterRadiusPoints;
    QColor white(255, 255, 255);
    white.setAlphaF(kGlowOpacity);
    glow.setColorAt(0.0, white);
    glow.setColorAt(start, white);
    // Fades to transparent white; past the outer radius this last stop carries on, leaving the
    // ground unchanged.
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(area, glow);
}

void VeskGroundBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), palette_);
}
