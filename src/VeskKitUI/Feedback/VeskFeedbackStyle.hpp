#pragma once
// Fonts and plates shared by the feedback and diagnostics views. GUI thread only.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace vesk {

// The same size and weight in the monospaced face.
QFont monospaced(QFont font);

} // namespace vesk

// A widget on a rounded fill, optionally outlined; holds any layout.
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
