/*
 * Supplies the small painted widgets and styling helpers that the credits views are built from.
 * The widgets draw themselves: setters store a value and ask for a repaint, and for a new layout
 * where the size depends on that value. sizeHint and paintEvent compute the same geometry
 * separately, so a change to spacing, font or glyph size has to be made in both. The two wrapping
 * elements, a label and a notice box, also watch their own width, because it decides how tall they
 * must be.
 */
#include "VeskKitUI/Credits/VeskSettingsWidgets.hpp"

#include <cmath>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

// Read by both sizeHint and paintEvent of the button, so size and drawing stay in step.
constexpr qreal kButtonFontPoints = 12;
constexpr qreal kPrimaryPaddingX = 12, kPrimaryPaddingY = 6, kPrimaryRadius = 9;
constexpr qreal kGlassPaddingX = 10, kGlassPaddingY = 5, kGlassRadius = 8;
constexpr qreal kSymbolGap = 6;
constexpr qreal kBusyArcDegrees = 270;
constexpr qreal kPressedOpacity = 0.78;

// Rounds up, since a size cut down from 41.2 to 41 could clip the last letter.
int ceilInt(qreal value) { return static_cast<int>(std::ceil(value)); }

QFont buttonFont(qreal points, QFont::Weight weight) { return vesk::font(points, weight); }

// A wrapping label whose least height is what its text needs at the width
// it has (one line before it has one), not Qt's narrowest-case height, which
// would only inflate its parents' minimums: its layouts give it the height
// for its width anyway.
class WrappingLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Keeps Qt's minimum width and replaces just the height.
    QSize minimumSizeHint() const override {
        QSize size = QLabel::minimumSizeHint();
        size.setHeight(leastHeight());
        return size;
    }

protected:
    // A new width can change the number of lines. The layout is asked again only when the needed
    // height differs, which stops resize and relayout from setting each other off without end.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        const int least = leastHeight();
        if (least != lastLeastHeight_) {
            lastLeastHeight_ = least;
            updateGeometry();
        }
    }

private:
    // While hidden or without a width it measures at 100000, where text without line breaks fits
    // on one line. If a line is 16 high, that gives 16; once shown at a width that needs three
    // lines, it gives 48.
    int leastHeight() const {
        constexpr int kOneLineWidth = 100000;
        return heightForWidth(width() > 0 && isVisible() ? width() : kOneLineWidth);
    }
    // No real height is -1, so the first resize always reports one.
    int lastLeastHeight_ = -1;
};
} // namespace

namespace vesk::settings {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

QColor tintColor(VeskLabelTint tint, const QColor& accent) {
    switch (tint) {
    case VeskLabelTint::accent: return accent;
    case VeskLabelTint::success: return VeskGlassTokens::success();
    case VeskLabelTint::warning: return VeskGlassTokens::warning();
    case VeskLabelTint::danger: return VeskGlassTokens::danger();
    case VeskLabelTint::secondary: return VeskGlassTokens::textSecondary();
    }
    // Reached just for a value outside the enum; leaving out a default lets a compiler point out a
    // tint without a case.
    return VeskGlassTokens::textSecondary();
}

// The pill's dot and the wallet's dot both take their colour from here, so they agree for the same
// status.
QColor healthColor(VeskCreditsHealthStatus health) {
    switch (health) {
    case VeskCreditsHealthStatus::disconnected: return VeskGlassTokens::textMuted();
    case VeskCreditsHealthStatus::healthy: return VeskGlassTokens::success();
    case VeskCreditsHealthStatus::warning: return VeskGlassTokens::warning();
    case VeskCreditsHealthStatus::critical: return VeskGlassTokens::danger();
    }
    return VeskGlassTokens::textMuted();
}

// With no parent given, the caller must add the label to a layout or own it. Wrapping labels use
// the subclass above so that long text does not push up its parents' minimum height.
QLabel* label(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wraps,
              QWidget* parent) {
    auto* label = wraps ? new WrappingLabel(text, parent) : new QLabel(text, parent);
    label->setFont(vesk::font(points, weight));
    setTextColor(*label, color);
    // Account data and error messages end up in these labels; as plain text, any markup in them is
    // shown literally.
    label->setTextFormat(Qt::PlainText);
    if (wraps) {
        label->setWordWrap(true);
    }
    return label;
}

// Sets both roles because QLabel draws with WindowText while input fields use Text. The early
// return avoids a palette change event when nothing differs.
void setTextColor(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color) return;
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

// Lets refresh code call this on every pass without causing a relayout for unchanged text.
void setText(QLabel& label, const QString& text) {
    if (label.text() != text) label.setText(text);
}

} // namespace vesk::settings

VeskSymbolView::VeskSymbolView(VeskSymbol symbol, int size, const QColor& tint, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), tint_(tint) {
    setFixedSize(size, size);
}

void VeskSymbolView::setSymbol(VeskSymbol symbol) {
    // Compares the characters of the names, so two symbols with equal names count as the same.
    if (std::string_view(symbol.name) == symbol_.name) return;
    symbol_ = symbol;
    update();
}

void VeskSymbolView::setTint(const QColor& tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

void VeskSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Passing the device pixel ratio lets the icon be made for the density of the current screen.
    painter.drawPixmap(0, 0, VeskIconRegistry::shared().pixmap(symbol_, size_, devicePixelRatioF(), tint_));
}

VeskDotView::VeskDotView(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter) {
    setFixedSize(diameter, diameter);
}

void VeskDotView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void VeskDotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
}

VeskCapsuleLabel::VeskCapsuleLabel(const QString& text, qreal points, QFont::Weight weight, qreal paddingX,
                                   qreal paddingY, QWidget* parent)
    : QWidget(parent), text_(text), paddingX_(paddingX), paddingY_(paddingY) {
    setFont(vesk::font(points, weight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted by hand, so a screen reader can learn it just through the accessible
    // name; setText keeps the two equal.
    setAccessibleName(text);
}

void VeskCapsuleLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void VeskCapsuleLabel::setColors(const QColor& textColor, const QColor& fill, const QColor& stroke) {
    textColor_ = textColor;
    fill_ = fill;
    stroke_ = stroke;
    update();
}

// Text 40 wide with a side padding of 7 gives 40 + 14 + 1 = 55; the extra 1 absorbs rounding.
QSize VeskCapsuleLabel::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {ceilInt(metrics.horizontalAdvance(text_) + 2 * paddingX_ + 1), ceilInt(metrics.height() + 2 * paddingY_)};
}

void VeskCapsuleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A stroke with zero alpha turns the pen off, leaving the fill without an outline.
    painter.setPen(stroke_.alpha() > 0 ? QPen(stroke_, 1) : Qt::NoPen);
    painter.setBrush(fill_);
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(plate, plate.height() / 2, plate.height() / 2);
    painter.setPen(textColor_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

VeskLabelButton::VeskLabelButton(const QString& text, Look look, std::optional<VeskSymbol> symbol, QWidget* parent)
    : QAbstractButton(parent), look_(look), symbol_(symbol) {
    setText(text);
    // Sets the look's default font; setPointSize can replace it later, and sizes follow because
    // they are measured from font().
    setFont(buttonFont(look == Look::plain ? 11.5 : kButtonFontPoints,
                       look == Look::primary ? QFont::DemiBold : QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void VeskLabelButton::setLabel(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    updateGeometry();
}

void VeskLabelButton::setSymbol(std::optional<VeskSymbol> symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

// The busy arc takes the symbol's place, or adds a glyph where there was no symbol, so the width
// can change as well.
void VeskLabelButton::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    updateGeometry();
    update();
}

// Affects just the colours of the glass look, so no new layout is needed.
void VeskLabelButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    update();
}

void VeskLabelButton::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void VeskLabelButton::setPointSize(qreal points, QFont::Weight weight) {
    setFont(buttonFont(points, weight));
    updateGeometry();
}

// For a glass button with text 50 wide, a line height of 16 and a symbol, the glyph is round(13.6)
// = 14. The width is 50 + 14 + 6 + 20 + 1 = 91 and the height 16 + 10 = 26. The plain look has no
// padding, and the gap is left out when there is no text.
QSize VeskLabelButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal padX = look_ == Look::primary ? kPrimaryPaddingX : look_ == Look::glass ? kGlassPaddingX : 0;
    const qreal padY = look_ == Look::primary ? kPrimaryPaddingY : look_ == Look::glass ? kGlassPaddingY : 0;
    qreal width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal glyph = std::round(metrics.height() * 0.85);
    if (symbol_ || busy_) width += glyph + (text().isEmpty() ? 0 : kSymbolGap);
    return {ceilInt(width + 2 * padX + 1), ceilInt(metrics.height() + 2 * padY)};
}

void VeskLabelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // One opacity covers plate, glyph and text, so the pressed and disabled states need no colours
    // of their own.
    painter.setOpacity((isDown() ? kPressedOpacity : 1.0) * (enabled ? 1.0 : 0.45));
    QColor ink = textColor_.value_or(VeskGlassTokens::textPrimary());
    if (look_ == Look::primary) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), kPrimaryRadius, kPrimaryRadius);
        painter.fillPath(plate, QColor(255, 255, 255, 245));
        // The primary plate is nearly white, so its default ink is dark; a colour set through
        // setTextColor still wins.
        ink = textColor_.value_or(QColor(0, 0, 0, 230));
    } else if (look_ == Look::glass) {
        vesk::paintGlassPlate(painter, QRectF(rect()), kGlassRadius,
                              active_ ? VeskGlassTokens::surface3() : VeskGlassTokens::surface2(),
                              active_ ? VeskGlassTokens::borderStrong() : VeskGlassTokens::borderSubtle());
    }
    const QFontMetricsF metrics(font());
    const qreal glyph = std::round(metrics.height() * 0.85);
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const bool hasGlyph = symbol_ || busy_;
    const qreal contentWidth = textWidth + (hasGlyph ? glyph + (text().isEmpty() ? 0 : kSymbolGap) : 0);
    // Centres glyph and text as one group, whatever width the button was given.
    qreal x = (width() - contentWidth) / 2;
    if (hasGlyph) {
        const QRectF box(x, (height() - glyph) / 2, glyph, glyph);
        if (busy_) {
            // The box is inset by 1.5 and half the pen is 0.8, so the stroke stays within the
            // glyph's square.
            painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
            // Qt counts angles in sixteenths of a degree, and a negative span runs clockwise: from
            // 90 * 16 = 1440 at the top through -4320, which is three quarters of a turn ending at
            // the left.
            painter.drawArc(box.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, static_cast<int>(-kBusyArcDegrees * 16));
        } else {
            // Dereferencing is valid here: a glyph is drawn for a symbol or for busy, and busy was
            // handled above.
            const QPixmap pixmap =
                VeskIconRegistry::shared().pixmap(*symbol_, static_cast<int>(glyph), devicePixelRatioF(), ink);
            painter.drawPixmap(box.topLeft(), pixmap);
        }
        x += glyph + kSymbolGap;
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     text());
}

VeskDisclosureRow::VeskDisclosureRow(const QString& title, qreal chevronPoints, qreal titlePoints,
                                     QFont::Weight titleWeight, const QColor& chevronColor, const QColor& titleColor,
                                     qreal spacing, QWidget* parent)
    : QAbstractButton(parent), chevronPoints_(chevronPoints), titlePoints_(titlePoints), spacing_(spacing),
      titleWeight_(titleWeight), chevronColor_(chevronColor), titleColor_(titleColor) {
    setText(title);
    setFont(vesk::font(titlePoints, titleWeight));
    // Takes the full width on offer, so the empty space after the title is clickable too.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void VeskDisclosureRow::setTitle(const QString& title) {
    if (title == text()) return;
    setText(title);
    updateGeometry();
}

void VeskDisclosureRow::setTrailingText(const QString& text) {
    if (text == trailing_) return;
    trailing_ = text;
    updateGeometry();
    update();
}

// Turns just the chevron; the content below the row is not shown or hidden here.
void VeskDisclosureRow::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    update();
}

void VeskDisclosureRow::setTitleColor(const QColor& color) {
    if (color == titleColor_) return;
    titleColor_ = color;
    update();
}

// paintEvent picks the same two names on its own, so a change here has to be repeated there.
const char* VeskDisclosureRow::chevronName() const { return expanded_ ? "chevron.down" : "chevron.right"; }

// The chevron column is at least 12 wide, so rows with small chevrons keep their titles aligned.
// With a chevron of 9, spacing 6 and a title 80 wide the result is 12 + 6 + 80 + 2 = 100; trailing
// text 30 wide adds 36.
QSize VeskDisclosureRow::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QFontMetricsF small(vesk::font(11, QFont::Medium));
    const qreal chevron = std::max<qreal>(12, chevronPoints_);
    qreal width = chevron + spacing_ + metrics.horizontalAdvance(text());
    if (!trailing_.isEmpty()) width += spacing_ + small.horizontalAdvance(trailing_);
    return {ceilInt(width + 2), ceilInt(std::max(metrics.height(), chevron) + 2)};
}

QSize VeskDisclosureRow::minimumSizeHint() const { return sizeHint(); }

void VeskDisclosureRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int chevron = static_cast<int>(std::round(chevronPoints_));
    const int box = std::max(12, chevron);
    const VeskSymbol symbol(expanded_ ? "chevron.down" : "chevron.right");
    const QPixmap pixmap = VeskIconRegistry::shared().pixmap(symbol, chevron, devicePixelRatioF(), chevronColor_);
    // Centres the chevron in its column: a 9 point one in a box of 12 starts at 1.5.
    painter.drawPixmap(QPointF((box - chevron) / 2.0, (height() - chevron) / 2.0), pixmap);
    const qreal textX = box + spacing_;
    QRectF textRect(textX, 0, width() - textX, height());
    if (!trailing_.isEmpty()) {
        const QFont small = vesk::font(11, QFont::Medium);
        painter.setFont(small);
        painter.setPen(VeskGlassTokens::textSecondary());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, trailing_);
        // Ends the title's space before the trailing text. In a row 300 wide with trailing text of
        // 30 and spacing 6 it stops at 264, so a long title is cut off there and does not run into
        // it.
        textRect.setRight(width() - QFontMetricsF(small).horizontalAdvance(trailing_) - spacing_);
    }
    painter.setFont(font());
    painter.setPen(titleColor_);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

VeskDividerLine::VeskDividerLine(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    // Stretches across the column while keeping its height of 1.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void VeskDividerLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), VeskGlassTokens::borderSubtle());
}

VeskPlateWidget::VeskPlateWidget(qreal cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), fill_(VeskGlassTokens::surface1()),
      border_(VeskGlassTokens::borderSubtle()) {}

// Both colours are compared first, so setting the same pair again costs no repaint.
void VeskPlateWidget::setColors(const QColor& fill, const QColor& border) {
    if (fill == fill_ && border == border_) return;
    fill_ = fill;
    border_ = border;
    update();
}

void VeskPlateWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    vesk::paintGlassPlate(painter, QRectF(rect()), cornerRadius_, fill_, border_);
}

namespace {
constexpr int kNoticeSymbolPoints = 11;
constexpr qreal kNoticeSpacing = 6, kNoticeRadius = 8, kNoticeTextPoints = 11;
// Used for measuring and for drawing; if the two differed, lines would break in other places than
// the height was computed for.
constexpr int kNoticeFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
} // namespace

VeskNoticeBox::VeskNoticeBox(qreal padding, qreal paddingY, QWidget* parent)
    : QWidget(parent), paddingX_(padding), paddingY_(paddingY), symbol_("exclamationmark.triangle.fill"),
      symbolColor_(VeskGlassTokens::warning()) {
    setFont(vesk::font(kNoticeTextPoints));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void VeskNoticeBox::setNotice(VeskSymbol symbol, const QColor& symbolColor, const QString& text, const QColor& fill,
                              const QColor& border) {
    symbol_ = symbol;
    symbolColor_ = symbolColor;
    fill_ = fill;
    border_ = border;
    // Just the text affects the height. A new symbol or colour needs a repaint but no new layout.
    if (text != text_) {
        text_ = text;
        setAccessibleName(text);
        updateGeometry();
    }
    update();
}

// With a padding of 8 the text starts at 8 + 11 + 6 = 25, and a box 320 wide leaves it 320 - 25 -
// 8 = 287. The width never falls below 1, and the great height means the rectangle does not limit
// the number of lines.
QRectF VeskNoticeBox::textRect(qreal width) const {
    const qreal left = paddingX_ + kNoticeSymbolPoints + kNoticeSpacing;
    return QRectF(left, paddingY_, std::max<qreal>(1, width - left - paddingX_), 100000);
}

// Short text still leaves room for the symbol, which needs 11 plus the 1 it is lowered by. With a
// vertical padding of 8, one line of 14 gives 14 + 16 = 30 and three lines give 42 + 16 = 58.
int VeskNoticeBox::heightForWidth(int width) const {
    const QRectF bounds = QFontMetricsF(font()).boundingRect(textRect(width), kNoticeFlags, text_);
    return ceilInt(std::max<qreal>(bounds.height(), kNoticeSymbolPoints + 1) + 2 * paddingY_);
}

// Before the box has been sized or shown, width() is just Qt's default, so 320 is used for the
// first estimate; resizeEvent corrects the height afterwards.
int VeskNoticeBox::measuredWidth() const {
    constexpr int kUnplacedWidth = 320;
    return testAttribute(Qt::WA_Resized) || isVisible() ? width() : kUnplacedWidth;
}

QSize VeskNoticeBox::sizeHint() const { return {measuredWidth(), heightForWidth(measuredWidth())}; }

// Leaves at least 40 for text: a padding of 8 gives 16 + 11 + 6 + 40 = 73. The height still
// follows the present width and not this minimum, which would ask for far too many lines.
QSize VeskNoticeBox::minimumSizeHint() const {
    const int least = ceilInt(2 * paddingX_ + kNoticeSymbolPoints + kNoticeSpacing + 40);
    return {least, heightForWidth(measuredWidth())};
}

// The size hints depend on the present width, so the layout must ask again when the text wraps
// differently. Remembering the last height ends the exchange once it settles.
void VeskNoticeBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int height = heightForWidth(width());
    if (height != lastHeight_) {
        lastHeight_ = height;
        updateGeometry();
    }
}

void VeskNoticeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    vesk::paintGlassPlate(painter, QRectF(rect()), kNoticeRadius, fill_, border_);
    // The symbol sits 1 below the padding, beside the first line of text; heightForWidth counts
    // that extra 1.
    painter.drawPixmap(
        QPointF(paddingX_, paddingY_ + 1),
        VeskIconRegistry::shared().pixmap(symbol_, kNoticeSymbolPoints, devicePixelRatioF(), symbolColor_));
    painter.setPen(VeskGlassTokens::textPrimary());
    painter.setFont(font());
    painter.drawText(textRect(width()), kNoticeFlags, text_);
}
