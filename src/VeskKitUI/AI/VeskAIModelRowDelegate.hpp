#pragma once
// Draws one model browser row: name, badges, vendor and selection mark; the
// summary in at most two lines; the price, memory and capability labels,
// wrapping. Height follows the width. GUI thread only.

#include <QStyledItemDelegate>

#include "VeskKit/AI/VeskUnifiedModelRowItem.hpp"

class VeskAIModelRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Space below each row.
    static constexpr int kRowGap = 6;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's plate height at `width`, without the gap.
    static int rowHeight(const VeskUnifiedModelRowItem& row, VeskLanguage language, int width);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
