/*
 * Draws a push button and works out its size from its text, optional symbol and style. Setters
 * store state, then call updateGeometry() when the size may have changed and update() when only
 * the look has, so layouts and painting follow without further calls. sizeHint() and paintEvent()
 * work out padding, gap and symbol size separately from the same constants, so a change to one has
 * to be made in the other or the content no longer fits its plate. Clicks, pressed state and text
 * storage come from QAbstractButton.
 */
#include "Glimra/Editor/EditorButton.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr qreal kGlassFontPoints = 12.5;
constexpr qreal kPrimaryFontPoints = 12.5;
constexpr qreal kHorizontalPadding = 10;
constexpr qreal kVerticalPadding = 6;
constexpr qreal kCornerRadius = 8;
constexpr qreal kSymbolGap = 5;
constexpr qreal kPressedOpacity = 0.78;
constexpr qreal kDisabledOpacity = 0.4;
constexpr qreal kPrimaryFillOpacity = 0.96;
constexpr qreal kPrimaryInkOpacity = 0.9;
constexpr int kMinimumTextRoom = 40;
// A text that does not fit is set smaller down to this size, then cut.
constexpr qreal kSmallestFittedPoints = 10.5;

} // namespace

EditorButton::EditorButton(Style style, std::optional<VeskSymbol> symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent), style_(style), symbol_(symbol) {
    setText(text);
    setAccessibleName(text);
    setFont(vesk::font(style == Style::primary ? kPrimaryFontPoints : kGlassFontPoints,
                       style == Style::primary ? QFont::DemiBold : QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void EditorButton::setLabel(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    // The accessible name is a separate copy of the text, so it is renewed here to keep screen
    // readers in step with what is drawn.
    setAccessibleName(text);
    updateGeometry();
    update();
}

void EditorButton::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    update();
}

void EditorButton::setSymbol(std::optional<VeskSymbol> symbol) {
    // Two symbols count as equal when both are absent or their names have the same content. The
    // has_value() comparison comes first, so once symbol is known to be set, symbol_ is set as
    // well and both may be dereferenced.
    const bool same =
        symbol_.has_value() == symbol.has_value() && (!symbol || QByteArray(symbol_->name) == QByteArray(symbol->name));
    if (same) return;
    symbol_ = symbol;
    updateGeometry();
    update();
}

void EditorButton::setFullWidth(bool fullWidth) {
    fullWidth_ = fullWidth;
    // Only the horizontal policy changes; the height stays fixed at the hint in both cases.
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void EditorButton::setSymbolColour(const QColor& colour) {
    symbolColour_ = colour;
    update();
}

void EditorButton::setSymbolPoints(int points) {
    symbolPoints_ = points;
    updateGeometry();
    update();
}

// An explicit size wins; otherwise the symbol follows the font at nine tenths of its line height,
// so a height of 15 gives 13.5, rounded to 14.
int EditorButton::symbolPoints() const {
    if (symbolPoints_) return *symbolPoints_;
    return static_cast<int>(std::lround(QFontMetricsF(font()).height() * 0.9));
}

QSize EditorButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    qreal width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    // The gap counts only between a symbol and a text. A glass button with a 50 wide text and a 14
    // point symbol needs 50 + 14 + 5 + 2 * 10 = 89.
    if (symbol_) width += symbolPoints() + (text().isEmpty() ? 0 : kSymbolGap);
    const qreal padding = style_ == Style::plain ? 2 : kHorizontalPadding;
    const qreal vertical = style_ == Style::plain ? 2 : kVerticalPadding;
    // Rounding up keeps a fractional text width from being cut. The height takes in symbolPoints()
    // even without a symbol, so adding or removing one leaves the height alone.
    return {static_cast<int>(std::ceil(width + 2 * padding)),
            static_cast<int>(std::ceil(std::max<qreal>(metrics.height(), symbolPoints()) + 2 * vertical))};
}

// With a 14 point symbol size the full-width minimum is 20 + 14 + 40 = 74, whatever the text's
// length.
QSize EditorButton::minimumSizeHint() const {
    // A full-width button gives way to its row and fits its text when painted.
    if (fullWidth_)
        return {static_cast<int>(2 * kHorizontalPadding) + symbolPoints() + kMinimumTextRoom, sizeHint().height()};
    return sizeHint();
}

void EditorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A plain button shows its state through its symbol's colour alone.
    const bool dims = !isEnabled() && style_ != Style::plain;
    // Dimming is tested before the pressed state, so a disabled button never takes the pressed
    // opacity. The opacity applies to plate, symbol and text alike.
    painter.setOpacity(dims ? kDisabledOpacity : isDown() ? kPressedOpacity : 1.0);
    const QRectF plate(rect());
    QColor ink = VeskGlassTokens::textPrimary();
    switch (style_) {
    case Style::glass:
        vesk::paintGlassPlate(painter, plate, kCornerRadius,
                              active_ ? VeskGlassTokens::surface3() : VeskGlassTokens::surface2(),
                              active_ ? VeskGlassTokens::borderStrong() : VeskGlassTokens::borderSubtle());
        break;
    case Style::primary: {
        QPainterPath path;
        path.addRoundedRect(plate, kCornerRadius, kCornerRadius);
        painter.fillPath(path, QColor::fromRgbF(1, 1, 1, kPrimaryFillOpacity));
        ink = QColor::fromRgbF(0, 0, 0, kPrimaryInkOpacity);
        break;
    }
    case Style::plain: break;
    }

    const int iconSize = symbol_ ? symbolPoints() : 0;
    const qreal gap = symbol_ && !text().isEmpty() ? kSymbolGap : 0;
    const qreal padding = style_ == Style::plain ? 2 : kHorizontalPadding;
    QFont textFont = font();
    const qreal room = plate.width() - 2 * padding - iconSize - gap;
    const qreal natural = QFontMetricsF(textFont).horizontalAdvance(text());
    // The size shrinks in proportion to the missing room: 13 pixels with 95 of 100 available gives
    // 12.35, floored to 12. A plate with no room left skips this and avoids a zero or negative
    // size.
    if (!text().isEmpty() && natural > room && room > 0)
        textFont.setPixelSize(
            static_cast<int>(std::max(kSmallestFittedPoints, std::floor(textFont.pixelSize() * room / natural))));
    // Measured again because textFont may just have become smaller than font().
    const QFontMetricsF metrics(textFont);
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    // Capping at the plate's width keeps x from falling left of the plate when the text is too
    // long, so the cut happens at the right end.
    const qreal contentWidth = std::min<qreal>(textWidth + iconSize + gap, plate.width());
    qreal x = plate.center().x() - contentWidth / 2;
    if (symbol_) {
        // An explicit symbol colour replaces the ink for the symbol only; the text keeps the
        // style's ink.
        const QColor tint = symbolColour_.value_or(ink);
        painter.drawPixmap(QPointF(x, plate.center().y() - iconSize / 2.0),
                           VeskIconRegistry::shared().pixmap(*symbol_, iconSize, devicePixelRatioF(), tint));
        x += iconSize + gap;
    }
    if (!text().isEmpty()) {
        painter.setPen(ink);
        painter.setFont(textFont);
        const QRectF textRect(x, plate.top(), plate.right() - x, plate.height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
    }
}
