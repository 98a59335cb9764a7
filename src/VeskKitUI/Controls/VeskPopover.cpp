/*
 * Places and paints a popup window around a caller's widget. showAnchored() settles the size,
 * finds the screen under the anchor, has popoverPlacement() work out the frame, then moves and
 * shows the window. Qt::Popup makes it a top-level window even with a parent, so the frame is in
 * global coordinates. Each hide event, whether caused by the user or by code, ends in onClose.
 */
#include "VeskKitUI/Controls/VeskPopover.hpp"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Glass/VeskGlassCard.hpp"

namespace {

constexpr int kAnchorGapPixels = 6;
constexpr int kScreenMarginPixels = 8;
constexpr int kPaddingPixels = 12;
constexpr qreal kCornerRadius = 12;
// The popover sits on the dark ground colour so it reads over any window.
const QColor kPlateColor(28, 20, 30, 242);

} // namespace

namespace vesk {

PopoverPlacement popoverPlacement(const QRect& anchor, const QSize& size, const QRect& available) {
    const QRect inner =
        available.adjusted(kScreenMarginPixels, kScreenMarginPixels, -kScreenMarginPixels, -kScreenMarginPixels);
    // QRect::bottom() is the last row inside, hence the + 1: an anchor at y 100, 20 high, has
    // bottom 119 and gives 126.
    const int belowTop = anchor.bottom() + 1 + kAnchorGapPixels;
    const int aboveTop = anchor.top() - kAnchorGapPixels - size.height();
    const bool fitsBelow = belowTop + size.height() <= inner.bottom() + 1;
    const bool fitsAbove = aboveTop >= inner.top();
    const PopoverEdge edge = fitsBelow || !fitsAbove ? PopoverEdge::below : PopoverEdge::above;
    int top = edge == PopoverEdge::below ? belowTop : aboveTop;
    // With no room on either side the popover starts at the top margin and may cover the anchor,
    // though the edge is still reported as below.
    if (!fitsBelow && !fitsAbove) top = inner.top();

    int left = anchor.x() + anchor.width() / 2 - size.width() / 2;
    // The left limit is applied last, so a popover wider than the area keeps its left side in view
    // and runs over on the right.
    left = std::min(left, inner.right() + 1 - size.width());
    left = std::max(left, inner.left());
    return {QRect(QPoint(left, top), size), edge};
}

} // namespace vesk

VeskPopover::VeskPopover(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPaddingPixels, kPaddingPixels, kPaddingPixels, kPaddingPixels);
    if (content) column->addWidget(content);
}

void VeskPopover::showAnchored(const QRect& anchor) {
    // Must come first, because the placement reads size().
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), QSize(4096, 4096));
    const vesk::PopoverPlacement placement = vesk::popoverPlacement(anchor, size(), available);
    edge_ = placement.edge;
    setGeometry(placement.frame);
    show();
}

void VeskPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (onClose) onClose();
}

void VeskPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    vesk::paintGlassPlate(painter, QRectF(rect()), kCornerRadius, kPlateColor, VeskGlassTokens::borderStrong());
}
