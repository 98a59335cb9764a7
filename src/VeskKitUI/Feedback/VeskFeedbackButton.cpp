/*
 * Draws a custom button in one of two styles and opens the feedback page when clicked. The style
 * chosen at construction decides the font, focus and accessible name, and later selects the branch
 * in measuring, hit testing and painting. The symbol's size comes from the font height rather than
 * a constant, so measuring and painting must derive it the same way. Clicks run through the base
 * class signal to openPage.
 */
#include "VeskKitUI/Feedback/VeskFeedbackButton.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "VeskKit/Localization/VeskText.hpp"
#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Feedback/VeskUnopenedLinkNotice.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr VeskSymbol kSymbol("bubble.left.and.exclamationmark.bubble.right");
constexpr qreal kIconPoints = 10;
constexpr qreal kIconHorizontalPadding = 6.5;
constexpr qreal kIconVerticalPadding = 3;
constexpr qreal kPillHorizontalPadding = 10;
constexpr qreal kPillVerticalPadding = 5;
constexpr qreal kPillCornerRadius = 8;
constexpr qreal kPillSymbolGap = 5;
constexpr qreal kPressedOpacity = 0.78;

} // namespace

VeskFeedbackButton::VeskFeedbackButton(std::string appName, VeskAppVersion version, VeskFeedbackKind kind,
                                       VeskLanguage language, VeskFeedbackButtonStyle style,
                                       std::optional<std::string> baseURL, QWidget* parent)
    : QAbstractButton(parent), appName_(std::move(appName)), version_(std::move(version)), kind_(kind),
      language_(language), style_(style), baseURL_(std::move(baseURL)) {
    setToolTip(toolTipText(language_));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The icon style has no text to be read out, so the tooltip wording becomes its accessible
    // name. Its font is never used for drawing words, but its height sets the symbol size.
    if (style_ == VeskFeedbackButtonStyle::compactIcon) {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(toolTipText(language_));
        setFont(vesk::font(kIconPoints, QFont::DemiBold));
    } else {
        setText(pillText(language_));
        setFont(vesk::font(VeskTextStyle::caption, QFont::Medium));
    }
    connect(this, &QAbstractButton::clicked, this, [this] { openPage(); });
}

QString VeskFeedbackButton::toolTipText(VeskLanguage language) {
    return QString::fromStdString(vesk::veskText("Listening to you — Report a bug or share an idea",
                                                 "Sizi dinliyoruz — Hata bildir veya fikir paylaş", language));
}

QString VeskFeedbackButton::pillText(VeskLanguage language) {
    return QString::fromStdString(vesk::veskText("Send Feedback & Ideas", "Geri Bildirim & Fikir Gönder", language));
}

void VeskFeedbackButton::openPage() { vesk::openFeedbackPage(appName_, version_, kind_, language_, baseURL_, this); }

// With a font height of 12.4 the symbol side is 13, so the icon style measures 13 + 13 = 26 by 13
// + 6 = 19. A pill whose text is 100.2 wide needs 13 + 5 + 100.2 + 20 = 138.2, rounded up to 139,
// and a height of 22.4, rounded up to 23. Rounding up keeps the text from being cut, since the
// fixed size policy holds layouts to this hint.
QSize VeskFeedbackButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal symbol = std::ceil(metrics.height());
    if (style_ == VeskFeedbackButtonStyle::compactIcon)
        return {static_cast<int>(std::ceil(symbol + 2 * kIconHorizontalPadding)),
                static_cast<int>(std::ceil(symbol + 2 * kIconVerticalPadding))};
    return {static_cast<int>(
                std::ceil(symbol + kPillSymbolGap + metrics.horizontalAdvance(text()) + 2 * kPillHorizontalPadding)),
            static_cast<int>(std::ceil(metrics.height() + 2 * kPillVerticalPadding))};
}

// Presses in the corners outside the rounded outline don't count. The radii must match those in
// paintEvent, or the clickable area drifts from the visible plate.
bool VeskFeedbackButton::hitButton(const QPoint& pos) const {
    const QRectF area(rect());
    const qreal radius = style_ == VeskFeedbackButtonStyle::compactIcon ? area.height() / 2 : kPillCornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    return shape.contains(QPointF(pos));
}

void VeskFeedbackButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? kPressedOpacity : 1.0);
    const QRectF area(rect());
    const QFontMetricsF metrics(font());
    // Rounded up as in sizeHint, so the symbol fills exactly the space reserved for it.
    const int symbol = static_cast<int>(std::ceil(metrics.height()));
    auto& icons = VeskIconRegistry::shared();
    if (style_ == VeskFeedbackButtonStyle::compactIcon) {
        vesk::paintGlassPlate(painter, area, area.height() / 2, VeskGlassTokens::surface2(),
                              VeskGlassTokens::borderSubtle());
        const QPointF corner = area.center() - QPointF(symbol / 2.0, symbol / 2.0);
        painter.drawPixmap(corner,
                           icons.pixmap(kSymbol, symbol, devicePixelRatioF(), VeskGlassTokens::textSecondary()));
        return;
    }
    vesk::paintGlassPlate(painter, area, kPillCornerRadius, VeskGlassTokens::surface2(),
                          VeskGlassTokens::borderSubtle());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right-to-left layouts mirror the row. In a pill 139 wide with a symbol of 13, the icon
    // starts at 10 and the text spans 28 to 129; mirrored, the icon starts at 116 and the text
    // spans 10 to 111. Both leave 101 for the text.
    const qreal iconX = rtl ? area.right() - kPillHorizontalPadding - symbol : area.left() + kPillHorizontalPadding;
    painter.drawPixmap(QPointF(iconX, area.center().y() - symbol / 2.0),
                       icons.pixmap(kSymbol, symbol, devicePixelRatioF(), VeskGlassTokens::textPrimary()));
    QRectF textArea = area.adjusted(kPillHorizontalPadding, 0, -kPillHorizontalPadding, 0);
    if (rtl)
        textArea.setRight(iconX - kPillSymbolGap);
    else
        textArea.setLeft(iconX + symbol + kPillSymbolGap);
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.setFont(font());
    // No mnemonic flag is passed, so the ampersand in the label is drawn as a character.
    // AlignLeading follows the layout direction and keeps the text beside the symbol when
    // mirrored.
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text());
}
