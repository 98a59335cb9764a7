/*
 * Stacks a checkable title row above an optional body on a painted plate. A click flips the
 * header's checked state first; the clicked handler then passes that state to setExpanded(), which
 * brings expanded_, the header and the body's visibility into line, and last calls
 * onExpandedChanged. Code calling setExpanded() gets the same update without the callback, since
 * setChecked() does not emit clicked.
 */
#include "VeskKitUI/Controls/VeskCollapsibleCard.hpp"

#include <cmath>

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr int kPaddingPixels = 12;
constexpr qreal kCornerRadius = 12;
constexpr int kChevronPoints = 12;
constexpr qreal kChevronGap = 8;

const VeskSymbol kExpandedSymbol("chevron.down");
const VeskSymbol kCollapsedSymbol("chevron.right");

// The title row; checked means expanded and picks the chevron. It needs no Q_OBJECT, as it uses
// only inherited signals.
class Header : public QAbstractButton {
public:
    Header(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setFont(vesk::font(VeskTextStyle::headline));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        // The text starts at 12 + 8 = 20, so a title 100 wide asks for 120; the height never drops
        // below the chevron's 12.
        return QSize(static_cast<int>(std::ceil(kChevronPoints + kChevronGap + metrics.horizontalAdvance(text()))),
                     static_cast<int>(std::ceil(std::max<qreal>(metrics.height(), kChevronPoints))));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPixmap chevron =
            VeskIconRegistry::shared().pixmap(isChecked() ? kExpandedSymbol : kCollapsedSymbol, kChevronPoints,
                                              devicePixelRatioF(), VeskGlassTokens::textSecondary());
        painter.drawPixmap(QPointF(0, (height() - kChevronPoints) / 2.0), chevron);
        painter.setPen(VeskGlassTokens::textPrimary());
        painter.setFont(font());
        painter.drawText(QRectF(kChevronPoints + kChevronGap, 0, width(), height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

// The flag starts as the opposite of the request so that the setExpanded() call gets past its
// equality check and sets up the header and body.
VeskCollapsibleCard::VeskCollapsibleCard(const QString& title, QWidget* body, bool expanded, QWidget* parent)
    : QWidget(parent), header_(new Header(title, this)), body_(body), expanded_(!expanded) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingPixels, kPaddingPixels, kPaddingPixels, kPaddingPixels);
    column->setSpacing(10);
    column->addWidget(header_);
    // Adding the body to the layout makes it a child of the card. This has to come before
    // setExpanded(), because showing a widget without a parent opens it as a window of its own.
    if (body_) column->addWidget(body_);
    setExpanded(expanded);
    connect(header_, &QAbstractButton::clicked, this, [this](bool checked) {
        setExpanded(checked);
        if (onExpandedChanged) onExpandedChanged(checked);
    });
}

void VeskCollapsibleCard::setExpanded(bool expanded) {
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    header_->setChecked(expanded);
    if (body_) body_->setVisible(expanded);
    updateGeometry();
}

void VeskCollapsibleCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    vesk::paintGlassPlate(painter, QRectF(rect()), kCornerRadius, VeskGlassTokens::surface1(),
                          VeskGlassTokens::borderSubtle());
}
