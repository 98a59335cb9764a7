/*
 * Draws one line of text, shortened to the widget's current width at each paint, so a resize needs
 * no stored result to be refreshed.
 */
#include "Glimra/Editor/ElidedLabel.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "VeskKitUI/Foundation/VeskPlainText.hpp"

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    setToolTip(vesk::plainToolTip(text));
    // The size hint depends on the text, so the layout has to ask again; update() alone would only
    // repaint.
    updateGeometry();
    update();
}

void ElidedLabel::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

QString ElidedLabel::shownText() const { return QFontMetricsF(font()).elidedText(text_, mode_, width()); }

QSize ElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    // Rounded up, so that a text 101.2 wide asks for 102 and is not cut at its own hint.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
            static_cast<int>(std::ceil(metrics.height()))};
}

// The small fixed width lets a layout squeeze the label below its full text.
QSize ElidedLabel::minimumSizeHint() const { return {20, static_cast<int>(std::ceil(QFontMetricsF(font()).height()))}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(colour_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}
