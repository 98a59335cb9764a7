#pragma once
// A widget on a rounded fill, optionally outlined; holds any layout.
// GUI thread only.

#include <QColor>
#include <QWidget>

class VeskRoundedPlate : public QWidget {
    Q_OBJECT
public:
    VeskRoundedPlate(qreal cornerRadius, QColor fill, QWidget* parent = nullptr);
    void setFill(QColor fill);
    void setBorder(QColor border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
    QColor fill_;
    QColor border_ = Qt::transparent;
};
