/*
 * Draws a button as a glass plate with an optional symbol and text centred on it as one group. The
 * size comes from the font, the text, the symbol and the padding in sizeHint, and the fixed size
 * policy makes layouts follow that hint, so a change that affects it must call updateGeometry.
 * paintEvent measures the same content again and centres it in the actual rectangle, without
 * reading the padding.
 */
#include "VeskKitUI/Feedback/VeskGlassSymbolButton.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr qreal kCornerRadius = 8;
constexpr qreal kSymbolGap = 5;
constexpr qreal kPressedOpacity = 0.78;
constexpr qreal kDisabledOpacity = 0.55;

} // namespace

VeskGlassSymbolButton::VeskGlassSymbolButton(std::optional<VeskSymbol> symbol, const QString& text, const QFont& font,
                                             QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(text);
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// The accent changes colours and not the size, so a repaint is enough.
void VeskGlassSymbolButton::setProminent(const QColor& accent) {
    accent_ = accent;
    update();
}

void VeskGlassSymbolButton::setPadding(qreal horizontal, qreal vertical) {
    horizontalPadding_ = horizontal;
    verticalPadding_ = vertical;
    updateGeometry();
}

void VeskGlassSymbolButton::setSymbol(std::optional<VeskSymbol> symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

// The symbol follows the text: a font height of 18 gives 16.2, rounded to 16.
int VeskGlassSymbolButton::symbolSize() const {
    return static_cast<int>(std::lround(QFontMetricsF(font()).height() * 0.9));
}

// With text 40 wide, a symbol of 16 and a font height of 18, the default padding gives 40 + 16 + 5
// + 20 = 81 by 18 + 10 = 28. Fractions round up so the content is not cut.
QSize VeskGlassSymbolButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    qreal width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (symbol_) width += symbolSize() + (text().isEmpty() ? 0 : kSymbolGap);
    return {static_cast<int>(std::ceil(width + 2 * horizontalPadding_)),
            static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding_))};
}

void VeskGlassSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it dims plate, symbol and text alike; disabled wins over
    // pressed.
    painter.setOpacity(!isEnabled() ? kDisabledOpacity : isDown() ? kPressedOpacity : 1.0);
    const QRectF plate(rect());
    if (accent_)
        vesk::paintGlassPlate(painter, plate, kCornerRadius, *accent_, VeskGlassTokens::borderSubtle());
    else
        vesk::paintGlassPlate(painter, plate, kCornerRadius, VeskGlassTokens::surface2(),
                              VeskGlassTokens::borderSubtle());

    const QColor ink = accent_ ? QColor(Qt::white) : VeskGlassTokens::textPrimary();
    const QFontMetricsF metrics(font());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int iconSize = symbol_ ? symbolSize() : 0;
    const qreal contentWidth = textWidth + (symbol_ ? iconSize + (text().isEmpty() ? 0 : kSymbolGap) : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = plate.center().x() - contentWidth / 2;
    QRectF iconRect, textRect;
    if (symbol_) {
        // For content 61 wide in a plate of 81, x is 10. Left to right, the symbol sits at 10 and
        // the text at 31; right to left, the text stays at 10 and the symbol goes to 10 + 61 - 16
        // = 55.
        iconRect =
            QRectF(rtl ? x + contentWidth - iconSize : x, plate.center().y() - iconSize / 2.0, iconSize, iconSize);
        if (!rtl) x += iconSize + kSymbolGap;
    }
    textRect = QRectF(x, plate.top(), textWidth, plate.height());
    if (symbol_)
        painter.drawPixmap(iconRect.topLeft(),
                           VeskIconRegistry::shared().pixmap(*symbol_, iconSize, devicePixelRatioF(), ink));
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}
