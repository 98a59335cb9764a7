#pragma once
// Ends a command coroutine whose object went away while it waited. GUI thread.

#include <QObject>
#include <QPointer>

namespace platform {

// Thrown at the await after which the receiver no longer exists. Not a
// std::exception on purpose: handlers for engine errors let it pass, and
// startDetached() drops it quietly.
struct ReceiverGone {};

inline void ensureAlive(const QPointer<QObject>& receiver) {
    if (!receiver) throw ReceiverGone{};
}

} // namespace platform
