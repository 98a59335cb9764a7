/*
 * Turns events of the watched window into metrics reports and a single focus hand-over. The event
 * filter does no measuring itself: it queues the work with a zero timer, so that it runs once the
 * window has handled the event. A report goes out only if the result differs from the last one, so
 * bursts of resize and layout events cost measurements but no repeated callbacks.
 */
#include "VeskKitUI/TitleBar/VeskTitlebarObserver.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include "VeskKitUI/TitleBar/VeskInitialFocusSink.hpp"

namespace {

// Spin boxes are listed because a spin box is the focus proxy of its inner line edit, so
// focusWidget() names the box and not the edit.
bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

VeskTitlebarObserver::VeskTitlebarObserver(Measure measure, QObject* parent)
    : QObject(parent), measure_(std::move(measure)) {
    if (!measure_)
        measure_ = [this](const QWidget& window) {
            std::vector<QRectF> frames;
            for (const char* name : {"closeButton", "minimizeButton", "zoomButton"}) {
                const auto* button = window.findChild<QWidget*>(QString::fromLatin1(name));
                // isVisibleTo() counts buttons even while the window itself is still hidden, which
                // isVisible() would not.
                if (!button || !button->isVisibleTo(&window)) continue;
                frames.emplace_back(QRectF(button->mapTo(&window, QPoint(0, 0)), QSizeF(button->size())));
            }
            return VeskUnifiedTitlebarMetrics::measure(frames, window.isFullScreen(), fullscreenLeading,
                                                       trafficLightGap);
        };
}

void VeskTitlebarObserver::attach(QWidget* window) {
    if (window && window == window_) {
        reportCurrentMetrics();
        return;
    }
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    hasClearedInitialFocus_ = false;
    if (!window_) return;
    window_->installEventFilter(this);
    vesk::installInitialFocusSinkIfNeeded(*window_);
    reportCurrentMetrics();
    // Measures again once control returns to the event loop, when pending layout work has had a
    // chance to move the buttons. Passing this as context drops the call if the observer is gone
    // by then.
    QTimer::singleShot(0, this, [this] {
        reportCurrentMetrics();
        clearSpuriousInitialFocusIfNeeded();
    });
}

void VeskTitlebarObserver::reportCurrentMetrics() {
    if (!window_) return;
    const VeskUnifiedTitlebarMetrics metrics = measure_(*window_);
    if (lastReported_ == metrics) return;
    // Stored before the callback, so a callback that measures again gets an equal value and does
    // not recurse.
    lastReported_ = metrics;
    if (onMetricsChange) onMetricsChange(metrics);
}

bool VeskTitlebarObserver::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::LayoutRequest: QTimer::singleShot(0, this, [this] { reportCurrentMetrics(); }); break;
    case QEvent::WindowActivate: QTimer::singleShot(0, this, [this] { clearSpuriousInitialFocusIfNeeded(); }); break;
    // The same window may be shown again after closing, and that showing gets its own hand-over.
    case QEvent::Close: hasClearedInitialFocus_ = false; break;
    default: break;
    }
    return false;
}

void VeskTitlebarObserver::clearSpuriousInitialFocusIfNeeded() {
    // An inactive window leaves the flag unset, so the later WindowActivate tries again. Once the
    // flag is set, reactivating the window leaves the user's focus alone.
    if (hasClearedInitialFocus_ || !window_ || !window_->isActiveWindow()) return;
    hasClearedInitialFocus_ = true;
    VeskInitialFocusSink* sink = vesk::installInitialFocusSinkIfNeeded(*window_);
    if (!sink) return;
    QWidget* focused = window_->focusWidget();
    if (focused == sink || (focused && isTextInput(focused))) return;
    sink->setFocus(Qt::OtherFocusReason);
}
