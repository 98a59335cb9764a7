/*
 * Sizes and paints a checkable button as a capsule. The checked state lives in QAbstractButton,
 * which repaints on presses and toggles, so the code here only reads it. sizeHint() and
 * paintEvent() build the same row from the same constants: padding, optional symbol with its gap,
 * text, padding. A change to one needs the same change in the other, or the text no longer fits.
 */
#include "VeskKitUI/Controls/VeskChip.hpp"

#include <cmath>

#include <QPainter>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKit/UI/VeskProductPalette.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr qreal kHorizontalPadding = 10;
constexpr qreal kVerticalPadding = 4;
constexpr int kSymbolPoints = 12;
constexpr qreal kSymbolGap = 5;
constexpr qreal kSelectedFillOpacity = 0.28;

} // namespace

VeskChip::VeskChip(const QString& text, std::optional<VeskSymbol> symbol, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol),
      accent_(VeskProductPalette(VeskProductPalette::deepCrimson).accentColor()) {
    setText(text);
    setCheckable(true);
    setFont(vesk::font(VeskTextStyle::callout, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeskChip::setAccent(const QColor& accent) {
    accent_ = accent;
    update();
}

QSize VeskChip::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal symbol = symbol_ ? kSymbolPoints + kSymbolGap : 0;
    // Rounds up so a fractional width is not cut: a symbol and 40.3 of text need 17 + 40.3 + 20 =
    // 77.3, which gives 78.
    return QSize(static_cast<int>(std::ceil(symbol + metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * kVerticalPadding)));
}

void VeskChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isDown() ? 0.78 : 1.0);
    QColor fill = accent_;
    // Replaces whatever alpha the accent carries, while the border keeps the accent as given.
    fill.setAlphaF(kSelectedFillOpacity);
    // Half the height turns the short sides into semicircles.
    const qreal radius = height() / 2.0;
    vesk::paintGlassPlate(painter, QRectF(rect()), radius, isChecked() ? fill : VeskGlassTokens::surface2(),
                          isChecked() ? accent_ : VeskGlassTokens::borderSubtle());
    qreal x = kHorizontalPadding;
    if (symbol_) {
        const QPixmap icon = VeskIconRegistry::shared().pixmap(*symbol_, kSymbolPoints, devicePixelRatioF(),
                                                               VeskGlassTokens::textPrimary());
        painter.drawPixmap(QPointF(x, (height() - kSymbolPoints) / 2.0), icon);
        x += kSymbolPoints + kSymbolGap;
    }
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}
