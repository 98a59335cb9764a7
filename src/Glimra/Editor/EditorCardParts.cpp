/*
 * Builds the labels, header rows and sliders that cards are put together from, styled with the
 * shared glass colours through css(). The functions keep no state, and the widgets they return
 * have no parent, so the caller must add them to a layout or parent.
 */
#include "Glimra/Editor/EditorCardParts.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Controls/VeskSlider.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

// Steps per slider range: 0 to 100 moves in steps of 0.05.
constexpr double kSliderSteps = 2000;
constexpr int kHeaderSymbolGap = 6;

} // namespace

namespace glimra::editor {

QString css(const QColor& c) {
    // White at an alpha of 0.5 gives "rgba(255,255,255,0.500)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// The layout makes header the parent of icon and title, so the pointer handed out through title is
// valid only as long as the header lives.
QWidget* cardHeader(VeskSymbol symbol, QLabel*& title, double points) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderSymbolGap);
    auto* icon = new QLabel;
    const int size = static_cast<int>(points);
    // Drawn at double density and scaled into the fixed square below.
    icon->setPixmap(VeskIconRegistry::shared().pixmap(symbol, size, 2.0, VeskGlassTokens::textPrimary()));
    icon->setFixedSize(size, size);
    icon->setScaledContents(true);
    row->addWidget(icon);
    title = new QLabel;
    title->setTextFormat(Qt::PlainText);
    title->setFont(vesk::font(points, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(css(VeskGlassTokens::textPrimary())));
    row->addWidget(title);
    // Takes up the spare width, keeping symbol and title together at the left.
    row->addStretch(1);
    return header;
}

QLabel* captionLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(vesk::font(VeskTextStyle::caption));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(VeskGlassTokens::textSecondary())));
    return label;
}

QLabel* valueLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    QFont font = vesk::font(VeskTextStyle::caption);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(VeskGlassTokens::textPrimary())));
    return label;
}

VeskSlider* continuousSlider(double minimum, double maximum) {
    return new VeskSlider(minimum, maximum, (maximum - minimum) / kSliderSteps);
}

void setLabelText(QLabel& label, const QString& text) {
    if (label.text() != text) label.setText(text);
}

} // namespace glimra::editor
