/*
 * Runs each scheduled callback on its own child QTimer, tied to a shared TimerState. A cancel, the
 * end of the context or the end of the scheduler clears the pending flag, and the timeout checks
 * that state before it calls the callback.
 */
#include "Platform/Async/QtScheduler.hpp"

#include <stdexcept>

#include <QTimer>

namespace platform {

namespace {

// QTimer counts whole milliseconds; round up so nothing fires early.
std::chrono::milliseconds timerInterval(Scheduler::Duration duration) {
    // Zero or less fires as soon as the event loop gets to it; 1.2 ms becomes 2 ms.
    if (duration <= Scheduler::Duration::zero()) return std::chrono::milliseconds::zero();
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

} // namespace

// The QObject destructor cuts this object's connections before it deletes children, so timers left
// to it would skip the destroyed handler set in start().
QtScheduler::~QtScheduler() {
    // Child timers die with us; their handles must stop reporting pending.
    for (auto* timer : findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) delete timer;
}

TimerHandle QtScheduler::after(Duration delay, QObject* context, std::function<void()> fn) {
    return start(delay, false, context, std::move(fn));
}

TimerHandle QtScheduler::every(Duration interval, QObject* context, std::function<void()> fn) {
    if (interval <= Duration::zero()) throw std::invalid_argument("every: interval must be positive");
    return start(interval, true, context, std::move(fn));
}

TimerHandle QtScheduler::start(Duration interval, bool repeat, QObject* context, std::function<void()> fn) {
    auto state = std::make_shared<detail::TimerState>();
    state->hasContext = context != nullptr;
    state->context = context;

    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    timer->setInterval(timerInterval(interval));
    QPointer<QTimer> guard(timer);
    // The timer is deleted later, never inside its own timeout.
    state->release = [guard] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
    connect(timer, &QObject::destroyed, this, [weak = std::weak_ptr(state)] {
        if (auto s = weak.lock()) s->pending = false;
    });
    if (context) {
        // The timer is the receiver, so this connection goes when the timer does and a long-lived
        // context collects none.
        connect(context, &QObject::destroyed, timer, [handle = TimerHandle(state)]() mutable { handle.cancel(); });
    }
    connect(timer, &QTimer::timeout, this, [state, repeat, fn = std::move(fn)] {
        if (!state->live()) return;
        // Cancelled before the call, so the handle already reads as not pending inside fn.
        if (!repeat) TimerHandle(state).cancel();
        fn();
    });
    timer->start();
    return TimerHandle(state);
}

} // namespace platform
