#pragma once
// A grip that reports being dragged out of its window (torn off) and where
// it was dropped. It keeps its drags: inside a floating panel a press on it
// never moves the panel. Shows the open hand, the closed hand while
// dragging past 8 points. GUI thread only.

#include <functional>

#include <QPointF>
#include <QWidget>

#include "VeskKitUI/Panels/VeskCustomDragTrackingView.hpp"

class VeskTearOffDragRegion : public QWidget, public VeskCustomDragTrackingView {
    Q_OBJECT
public:
    VeskTearOffDragRegion(std::function<void(bool)> onTearOffStateChanged,
                          std::function<void(QPointF)> onTearOffDropped, QWidget* parent = nullptr);
    ~VeskTearOffDragRegion() override;

    std::function<void(bool)> onTearOffStateChanged;
    std::function<void(QPointF)> onTearOffDropped;

    // Outside means beyond the window's frame grown by 4 points on every side.
    static bool isOutsideHost(const QRect& windowFrame, const QPointF& pointer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void cleanup();

    bool isTracking_ = false;
    bool isOutsideHost_ = false;
    QPointF startScreenPoint_;
    bool pushedCursor_ = false;
};
