/*
 * Lays items out in lines that wrap at the available width. flowMeasure() answers the size queries
 * and flowPlace() yields the frames that setGeometry() applies; both walk the sizes from
 * itemSizes() in the same way, so a change to the wrapping rule in one needs its match in the
 * other. The layout owns its items until takeAt() hands one out, and changes to items or spacing
 * call invalidate() so cached sizes are dropped.
 */
#include "VeskKitUI/Glass/VeskFlowLayout.hpp"

#include <cmath>
#include <limits>

#include <QWidget>

namespace {

constexpr qreal kOvershootTolerancePoints = 0.5;

int ceilPixels(qreal value) {
    // NaN and infinity become 0, and large values are capped before the cast, which is undefined
    // for values outside the int range.
    return std::isfinite(value) ? static_cast<int>(std::ceil(std::min<qreal>(value, QWIDGETSIZE_MAX))) : 0;
}

} // namespace

namespace vesk {

QSizeF flowMeasure(const std::vector<QSizeF>& sizes, std::optional<qreal> proposedWidth, qreal spacing,
                   qreal lineSpacing) {
    const bool bounded = proposedWidth && std::isfinite(*proposedWidth);
    const qreal available = bounded ? *proposedWidth : std::numeric_limits<qreal>::infinity();
    qreal x = 0, y = 0, lineHeight = 0, widest = 0;
    for (const QSizeF& size : sizes) {
        // The test x > 0 keeps an item wider than the line from leaving an empty line before it.
        // With widths 40, 40, 40, spacing 10 and 100 available, the second item ends at 90 and the
        // third would end at 140, so it wraps.
        if (x > 0 && x + size.width() > available) {
            y += lineHeight + lineSpacing;
            x = 0;
            lineHeight = 0;
        }
        widest = std::max(widest, x + size.width());
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
    }
    // A bounded measure reports the proposed width even if the lines are shorter. No items gives a
    // height of 0.
    return QSizeF(bounded ? available : widest, y + lineHeight);
}

std::vector<QRectF> flowPlace(const std::vector<QSizeF>& sizes, const QRectF& bounds, qreal spacing,
                              qreal lineSpacing) {
    std::vector<QRectF> frames;
    frames.reserve(sizes.size());
    qreal x = bounds.left(), y = bounds.top(), lineHeight = 0;
    for (const QSizeF& size : sizes) {
        if (x > bounds.left() && x + size.width() > bounds.right() + kOvershootTolerancePoints) {
            y += lineHeight + lineSpacing;
            x = bounds.left();
            lineHeight = 0;
        }
        frames.emplace_back(QPointF(x, y), size);
        lineHeight = std::max(lineHeight, size.height());
        x += size.width() + spacing;
    }
    return frames;
}

} // namespace vesk

VeskFlowLayout::VeskFlowLayout(qreal spacing, qreal lineSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

VeskFlowLayout::~VeskFlowLayout() {
    // QLayout leaves deleting the items to its subclass.
    for (QLayoutItem* item : items_) delete item;
}

void VeskFlowLayout::setItemSpacing(qreal spacing) {
    spacing_ = spacing;
    invalidate();
}

void VeskFlowLayout::setLineSpacing(qreal lineSpacing) {
    lineSpacing_ = lineSpacing;
    invalidate();
}

void VeskFlowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
    invalidate();
}

QLayoutItem* VeskFlowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* VeskFlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    // The caller owns the item from here; left in the list, it would be deleted again by the
    // destructor.
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

std::vector<QSizeF> VeskFlowLayout::itemSizes() const {
    std::vector<QSizeF> sizes;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes.emplace_back(item->sizeHint());
    return sizes;
}

QSize VeskFlowLayout::sizeHint() const {
    const QSizeF size = vesk::flowMeasure(itemSizes(), std::nullopt, spacing_, lineSpacing_);
    const QMargins m = contentsMargins();
    return QSize(ceilPixels(size.width()) + m.left() + m.right(), ceilPixels(size.height()) + m.top() + m.bottom());
}

QSize VeskFlowLayout::minimumSize() const {
    // Width and height grow separately, so the result covers the widest and the tallest item even
    // when these are different ones.
    QSize widest;
    for (const QSizeF& size : itemSizes()) widest = widest.expandedTo(size.toSize());
    const QMargins m = contentsMargins();
    return widest + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int VeskFlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const QSizeF size = vesk::flowMeasure(itemSizes(), qreal(width - m.left() - m.right()), spacing_, lineSpacing_);
    return ceilPixels(size.height()) + m.top() + m.bottom();
}

void VeskFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRectF bounds = QRectF(rect.marginsRemoved(contentsMargins()));
    const std::vector<QRectF> frames = vesk::flowPlace(itemSizes(), bounds, spacing_, lineSpacing_);
    // Frames exist just for non-empty items, so they need their own index: with a hidden second
    // item, the third gets frames[1]. The isEmpty() test must stay the same as in itemSizes().
    std::size_t next = 0;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) item->setGeometry(frames[next++].toAlignedRect());
}
