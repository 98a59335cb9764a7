#pragma once
// The transient capsule that confirms an action or warns: a symbol and the
// message on a dark capsule with a soft shadow. It only draws; its owner
// decides when it shows and for how long. GUI thread only.

#include <QWidget>

class VeskToastBanner : public QWidget {
    Q_OBJECT
public:
    VeskToastBanner(const QString& message, bool isError, QWidget* parent = nullptr);

    QString message() const { return message_; }
    bool isError() const { return isError_; }
    // The symbol shown beside the message.
    const char* symbolName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The capsule inside the widget; the rest is room for the shadow.
    QRectF capsuleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_;
    bool isError_;
};
