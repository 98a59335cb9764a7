/*
 * Fills the widget's whole rectangle with antialiased rounded corners, behind its children; both
 * setters store a colour and ask for a repaint.
 */
#include "VeskKitUI/Feedback/VeskRoundedPlate.hpp"

#include <QPainter>
#include <QPainterPath>

#include "VeskKitUI/Glass/VeskGlassCard.hpp"

VeskRoundedPlate::VeskRoundedPlate(qreal cornerRadius, QColor fill, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), fill_(fill) {}

void VeskRoundedPlate::setFill(QColor fill) {
    fill_ = fill;
    update();
}

void VeskRoundedPlate::setBorder(QColor border) {
    border_ = border;
    update();
}

void VeskRoundedPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border starts out transparent, with alpha 0, so a plate takes the fill-only path below
    // until setBorder gives it a visible colour.
    if (border_.alpha() > 0) {
        vesk::paintGlassPlate(painter, QRectF(rect()), cornerRadius_, fill_, border_);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(shape, fill_);
}
