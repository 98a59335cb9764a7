#pragma once
// The paused video's still frame, aspect-fitted, with the selected
// keyframe's focus marker and a hint chip. A click or the end of a drag
// anywhere in it sets the focus at the nearest point of the frame.
// GUI thread only.

#include <functional>
#include <optional>

#include <QImage>
#include <QWidget>

#include "GlimraCore/Model/Geometry.hpp"

class FocusPreview : public QWidget {
    Q_OBJECT
public:
    explicit FocusPreview(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    void setFocusMarker(std::optional<GlimraPoint> focus);
    std::optional<GlimraPoint> focusMarker() const { return focus_; }
    void setHint(const QString& hint);
    QRectF imageRect() const;

    std::function<void(GlimraPoint)> onFocusPoint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage frame_;
    std::optional<GlimraPoint> focus_;
    QString hint_;
};
