#pragma once
// A frameless panel that floats above other applications' windows, shows
// without taking focus yet takes keys once clicked, and is moved by hand:
// a press anywhere except on text fields, sliders, scroll bars and views
// that drag themselves starts a drag once the pointer has travelled 4
// points. While dragging the closed-hand cursor is pushed, once, and popped
// exactly once when the drag ends or is cancelled (Escape, losing the
// keyboard, hiding). GUI thread only.

#include <functional>
#include <optional>

#include <QPointF>
#include <QRect>
#include <QWidget>

#include "Platform/WindowSystem/WindowSystem.hpp"

class VeskDraggableFloatingPanel : public QWidget {
    Q_OBJECT
public:
    explicit VeskDraggableFloatingPanel(platform::WindowSystem& windowSystem, QWidget* parent = nullptr);
    ~VeskDraggableFloatingPanel() override;

    // Shows at `level` without activating; on every desktop, off the task bar.
    void showPanel(platform::WindowLevel level = platform::WindowLevel::floating);
    // The rounded outline of what the content paints (a negative radius: a
    // capsule). Without a compositor the window is cut to it, so its clear
    // corners do not show black.
    void setCornerRadius(std::optional<qreal> radius);

    std::function<void()> onEscapePressed;
    std::function<void(QRect)> onDragBegan;
    std::function<void(QRect)> onDragMoved;
    std::function<void(QPoint)> onDragEnded;
    std::function<void()> onDragCancelled;
    // The pointer in global coordinates; by default the pointer of the event.
    std::function<QPointF()> screenMouseLocationProvider;

    bool isDragging() const { return didStartDragging_; }
    // Whether a press on `widget` belongs to the widget rather than the panel.
    static bool isInteractiveControlThatTracksDrag(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool handleMouse(QWidget* target, QEvent* event);
    void resetDragState(bool notifyCancelled);
    QPointF pointerLocation(const QPointF& eventGlobal) const;
    void updateShape();

    platform::WindowSystem& windowSystem_;
    std::optional<qreal> cornerRadius_;
    bool trackingPotentialDrag_ = false;
    bool didStartDragging_ = false;
    bool pushedClosedHandCursor_ = false;
    QPointF dragStartScreenPoint_;
    QPoint dragStartWindowOrigin_;
};
