#pragma once
// A thin capsule bar, 5 points high, filled to a ratio in a tint; any
// positive ratio shows at least a 4-point sliver. GUI thread only.

#include <QColor>
#include <QWidget>

class VeskCompactProgressBar : public QWidget {
    Q_OBJECT
public:
    VeskCompactProgressBar(double ratio, const QColor& tint, QWidget* parent = nullptr);

    void setRatio(double ratio, const QColor& tint);
    double ratio() const { return ratio_; }
    QColor tint() const { return tint_; }
    QSize sizeHint() const override { return {100, 5}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double ratio_;
    QColor tint_;
};
