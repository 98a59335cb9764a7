/*
 * Filters wheel events on a control: while the control lacks focus, each one is consumed and a
 * fresh copy is sent to its ancestors in turn. The climb stops when a copy is accepted, at the
 * window, or at a parent that blocks mouse propagation.
 */
#include "VeskKitUI/Controls/VeskWheelGuard.hpp"

#include <QCoreApplication>
#include <QObject>
#include <QWheelEvent>
#include <QWidget>

namespace {

class WheelGuardFilter : public QObject {
public:
    explicit WheelGuardFilter(QWidget* control) : QObject(control), control_(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_ || event->type() != QEvent::Wheel || control_->hasFocus()) return false;
        passToAncestors(*static_cast<QWheelEvent*>(event));
        return true;
    }

private:
    // Hands the wheel to the nearest ancestor that accepts it, as Qt does for
    // an ignored wheel; the control itself never sees it.
    void passToAncestors(const QWheelEvent& wheel) const {
        // Wheel positions are local to the receiver, so each step up adds the child's offset: (5,
        // 3) in a control at (10, 40) becomes (15, 43) in its parent.
        QPointF position = wheel.position();
        for (QWidget* w = control_; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
            position += w->pos();
            QWidget* parent = w->parentWidget();
            QWheelEvent copy(position, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                             wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source());
            copy.setTimestamp(wheel.timestamp());
            copy.ignore();
            QCoreApplication::sendEvent(parent, &copy);
            if (copy.isAccepted() || parent->testAttribute(Qt::WA_NoMousePropagation)) return;
        }
    }

    QWidget* control_;
};

} // namespace

namespace vesk {

void guardWheel(QWidget* control) {
    if (!control) return;
    control->setFocusPolicy(Qt::StrongFocus);
    // After a second call the newest filter runs first and its true result stops the older one, so
    // a wheel is still forwarded once.
    control->installEventFilter(new WheelGuardFilter(control));
}

} // namespace vesk
