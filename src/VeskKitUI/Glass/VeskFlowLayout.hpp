#pragma once
// A layout that places its items left to right at their ideal sizes and
// wraps onto further lines. The arithmetic is the pure pair flowMeasure and
// flowPlace; the QLayout applies it. GUI thread only.

#include <optional>
#include <vector>

#include <QLayout>
#include <QRectF>
#include <QSizeF>

namespace vesk {

// The size the items need for a proposed width; no width (or an infinite
// one) means one unbounded line, reported at the width of its widest line.
QSizeF flowMeasure(const std::vector<QSizeF>& sizes, std::optional<qreal> proposedWidth, qreal spacing,
                   qreal lineSpacing);
// Each item's frame inside `bounds`; an item overshooting the right edge by
// at most half a point stays on its line.
std::vector<QRectF> flowPlace(const std::vector<QSizeF>& sizes, const QRectF& bounds, qreal spacing, qreal lineSpacing);

} // namespace vesk

class VeskFlowLayout : public QLayout {
    Q_OBJECT
public:
    VeskFlowLayout(qreal spacing, qreal lineSpacing, QWidget* parent = nullptr);
    ~VeskFlowLayout() override;

    qreal itemSpacing() const { return spacing_; }
    qreal lineSpacing() const { return lineSpacing_; }
    void setItemSpacing(qreal spacing);
    void setLineSpacing(qreal lineSpacing);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    std::vector<QSizeF> itemSizes() const;

    qreal spacing_;
    qreal lineSpacing_;
    std::vector<QLayoutItem*> items_;
};
