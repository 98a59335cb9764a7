/*
 * Watches the mouse and key events of every widget in the panel through an application-wide filter
 * and turns left-button drags into window moves. A press records the starting point, moves past
 * the threshold start the drag and are then consumed, and the release ends it. resetDragState is
 * the common way out for a new press, release, Escape, deactivation, hiding and destruction, so
 * cursor and flags are put back in one place.
 */
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

#include <cmath>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include "VeskKitUI/Panels/VeskCustomDragTrackingView.hpp"
#include "VeskKitUI/Panels/VeskWindowShape.hpp"

namespace {

constexpr qreal kDragThresholdPoints = 4.0;
// The release that ends a drag reaches the content here, far outside it,
// so a button pressed at the start of the drag does not click.
const QPointF kSwallowedReleasePoint(-10000, -10000);

} // namespace

VeskDraggableFloatingPanel::VeskDraggableFloatingPanel(platform::WindowSystem& windowSystem, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), windowSystem_(windowSystem) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events go to the child under the pointer, so the panel's own handlers would miss those
    // a child accepts. Qt drops the filter when the panel is destroyed.
    qApp->installEventFilter(this);
}

// The override cursor belongs to the whole application and would outlive the panel; false keeps
// onDragCancelled from running during destruction.
VeskDraggableFloatingPanel::~VeskDraggableFloatingPanel() { resetDragState(false); }

void VeskDraggableFloatingPanel::showPanel(platform::WindowLevel level) {
    // Makes the native window now, since windowHandle() is null before that and the level and
    // states are set before showing.
    create();
    QWindow* window = windowHandle();
    windowSystem_.setLevel(*window, level);
    windowSystem_.setSticky(*window, true);
    windowSystem_.setSkipTaskbarAndPager(*window, true);
    updateShape();
    windowSystem_.showWithoutActivating(*window);
    // The window system shows the QWindow; the widget must agree that it is shown.
    if (isHidden()) show();
}

void VeskDraggableFloatingPanel::setCornerRadius(std::optional<qreal> radius) {
    cornerRadius_ = radius;
    updateShape();
}

void VeskDraggableFloatingPanel::updateShape() {
    // The compositor is asked on each call, so a mask set without one is cleared at a later call
    // once one runs, or when the radius is removed.
    if (cornerRadius_ && !windowSystem_.hasCompositor())
        setMask(vesk::roundedWindowShape(QRectF(rect()), *cornerRadius_));
    else if (!mask().isEmpty())
        clearMask();
}

void VeskDraggableFloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mask is cut for one size and would keep the old outline after a resize.
    if (cornerRadius_) updateShape();
}

bool VeskDraggableFloatingPanel::isInteractiveControlThatTracksDrag(const QWidget* widget) {
    // The press may land on an inner part, such as a text edit's viewport, so the parents are
    // checked too, up to and including the window.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || dynamic_cast<const VeskCustomDragTrackingView*>(w))
            return true;
    }
    return false;
}

QPointF VeskDraggableFloatingPanel::pointerLocation(const QPointF& eventGlobal) const {
    return screenMouseLocationProvider ? screenMouseLocationProvider() : eventGlobal;
}

bool VeskDraggableFloatingPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* target = qobject_cast<QWidget*>(watched);
    // The filter sees the whole application; widgets of other windows, including popups opened
    // from the panel, pass through untouched.
    if (!target || target->window() != this) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return handleMouse(target, event);
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Cancelling comes first, so if onEscapePressed hides the panel, hideEvent finds no
            // drag left to report a second time.
            resetDragState(true);
            if (onEscapePressed) onEscapePressed();
            return true;
        }
        return false;
    default: return false;
    }
}

bool VeskDraggableFloatingPanel::handleMouse(QWidget* target, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        resetDragState(false);
        if (isInteractiveControlThatTracksDrag(target)) return false;
        trackingPotentialDrag_ = true;
        dragStartScreenPoint_ = pointerLocation(mouse->globalPosition());
        dragStartWindowOrigin_ = pos();
        // The press still reaches the widget, so a button under it can be clicked if no drag
        // follows.
        return false;
    case QEvent::MouseMove: {
        if (!trackingPotentialDrag_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        // Measured from the press in global coordinates, so the panel's own movement does not
        // disturb it and rounding does not add up. With the panel at (100, 50), a press at (300,
        // 200) and the pointer at (310, 206), d is (10, 6) and the panel goes to (110, 56).
        const QPointF d = pointerLocation(mouse->globalPosition()) - dragStartScreenPoint_;
        // An offset of (2, 3) is about 3.6 and stays a click; (3, 3) is about 4.2 and starts the
        // drag. Once started, coming back closer does not stop it.
        if (!didStartDragging_ && std::hypot(d.x(), d.y()) < kDragThresholdPoints) return false;
        const bool beginning = !didStartDragging_;
        didStartDragging_ = true;
        if (!pushedClosedHandCursor_) {
            QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
            pushedClosedHandCursor_ = true;
        }
        move(dragStartWindowOrigin_ + d.toPoint());
        if (beginning && onDragBegan) onDragBegan(frameGeometry());
        if (onDragMoved) onDragMoved(frameGeometry());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (mouse->button() != Qt::LeftButton) return false;
        if (!didStartDragging_) {
            trackingPotentialDrag_ = false;
            return false;
        }
        const QPoint origin = pos();
        // Must precede sendEvent: the replacement release passes through this same filter, and
        // only with didStartDragging_ cleared does it go on to the target instead of ending the
        // drag again.
        resetDragState(false);
        QMouseEvent replacement(QEvent::MouseButtonRelease, kSwallowedReleasePoint,
                                target->mapToGlobal(kSwallowedReleasePoint), Qt::LeftButton, Qt::NoButton,
                                mouse->modifiers());
        QCoreApplication::sendEvent(target, &replacement);
        if (onDragEnded) onDragEnded(origin);
        return true;
    }
    default: return false;
    }
}

void VeskDraggableFloatingPanel::resetDragState(bool notifyCancelled) {
    // Remembered before the flags are cleared, so onDragCancelled runs with isDragging() already
    // false and a repeated reset reports nothing.
    const bool hadStarted = didStartDragging_;
    trackingPotentialDrag_ = false;
    didStartDragging_ = false;
    if (pushedClosedHandCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedClosedHandCursor_ = false;
    }
    if (notifyCancelled && hadStarted && onDragCancelled) onDragCancelled();
}

void VeskDraggableFloatingPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) resetDragState(true);
    QWidget::changeEvent(event);
}

void VeskDraggableFloatingPanel::hideEvent(QHideEvent* event) {
    resetDragState(true);
    QWidget::hideEvent(event);
}
