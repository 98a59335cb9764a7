#pragma once
// A padded container on a rounded glass plate with a hairline inner border.
// The content is laid out inside the padding. GUI thread only.

#include <QWidget>

class QVBoxLayout;

class VeskGlassCard : public QWidget {
    Q_OBJECT
public:
    VeskGlassCard(qreal padding, qreal cornerRadius, QWidget* content = nullptr, QWidget* parent = nullptr);

    // Further content goes here, below what the card was made with.
    QVBoxLayout* contentLayout() const { return layout_; }
    qreal padding() const { return padding_; }
    qreal cornerRadius() const { return cornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal padding_;
    qreal cornerRadius_;
    QVBoxLayout* layout_;
};

namespace vesk {
// The glass plate: a rounded fill with a border stroked inside the shape.
void paintGlassPlate(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& fill,
                     const QColor& border, qreal borderWidth = 1.0);
} // namespace vesk
