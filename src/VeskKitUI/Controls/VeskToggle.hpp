#pragma once
// An on/off switch with an optional label before it. The track takes the
// accent colour when on. GUI thread only.

#include <QAbstractButton>
#include <QColor>

class VeskToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit VeskToggle(const QString& label = {}, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The switch's track inside the widget.
    QRectF trackRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QColor accent_;
};
