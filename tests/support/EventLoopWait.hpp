#pragma once
// Runs the GUI thread's event loop until a condition holds or a time limit
// passes; for tests that wait on real events (pool work, X11 replies).

#include <chrono>
#include <functional>

#include <QEventLoop>
#include <QTimer>

namespace testsupport {

inline bool processEventsUntil(const std::function<bool()>& done,
                               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(std::chrono::milliseconds(2));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

} // namespace testsupport
