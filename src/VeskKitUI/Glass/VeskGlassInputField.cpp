/*
 * Styles an existing line edit through a style sheet built from the glass colour tokens, plus a
 * font and a palette entry. Colours pass through css() and lengths through pixels(), so the sheet
 * receives well-formed values. The tokens are read once per call, and the field keeps that look
 * until it is styled again.
 */
#include "VeskKitUI/Glass/VeskGlassInputField.hpp"

#include <cmath>

#include <QLineEdit>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"

namespace {

constexpr double kFontPoints = 12.5;

QString css(const QColor& color) {
    // Red, green and blue are whole numbers from 0 to 255, while alpha is a fraction: half opaque
    // is written as 0.500.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// Outside numbers reach a style sheet only as finite, non-negative pixels.
int pixels(double value) {
    // The cap at 1000 also keeps the rounded value within int.
    return std::isfinite(value) && value > 0 ? static_cast<int>(std::lround(std::min(value, 1000.0))) : 0;
}

} // namespace

namespace vesk {

void styleGlassInputField(QLineEdit& field, double cornerRadius, double horizontalPadding, double verticalPadding) {
    field.setFrame(false);
    field.setFont(font(kFontPoints));
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
    // The border is part of the box, so it stays inside the field's rectangle;
    // the padding is measured inside the border.
    const int border = 1;
    // Each arg call fills the lowest placeholder left, so the calls must follow the numbering. A
    // padding of 8 is written as 7, since the border supplies the other pixel; a padding of 0
    // stays 0.
    field.setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: %3px solid %4; "
                                       "border-radius: %5px; padding: %6px %7px; "
                                       "selection-background-color: %8; }")
                            .arg(css(VeskGlassTokens::surface2()), css(VeskGlassTokens::textPrimary()))
                            .arg(border)
                            .arg(css(VeskGlassTokens::borderSubtle()))
                            .arg(pixels(cornerRadius))
                            .arg(std::max(0, pixels(verticalPadding) - border))
                            .arg(std::max(0, pixels(horizontalPadding) - border))
                            .arg(css(VeskGlassTokens::borderStrong())));
    // The sheet sets no placeholder colour, so it goes in through the palette; starting from a
    // copy keeps the other roles.
    QPalette palette = field.palette();
    palette.setColor(QPalette::PlaceholderText, VeskGlassTokens::textMuted());
    field.setPalette(palette);
}

} // namespace vesk
