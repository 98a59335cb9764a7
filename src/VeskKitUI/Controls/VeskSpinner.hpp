#pragma once
// An indeterminate progress ring: an arc that turns once a second while
// running. GUI thread only.

#include <QColor>
#include <QWidget>

class QVariantAnimation;

class VeskSpinner : public QWidget {
    Q_OBJECT
public:
    explicit VeskSpinner(int diameter = 16, QWidget* parent = nullptr);

    void start();
    void stop();
    bool isSpinning() const;
    // Degrees the arc has turned; for drawing a fixed frame.
    qreal angle() const { return angle_; }
    void setAngle(qreal degrees);
    void setColor(const QColor& color);

    QSize sizeHint() const override { return QSize(diameter_, diameter_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    qreal angle_ = 0;
    QColor color_;
    QVariantAnimation* animation_;
};
