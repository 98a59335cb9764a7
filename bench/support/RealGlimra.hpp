#pragma once
// For benchmarks that drive the real Glimra executable: where it is, and a
// wait that keeps the benchmark's own event loop turning. GUI thread only.

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>

namespace benchsupport {

// GLIMRA_BENCH_EXECUTABLE names another build of it, for paired runs.
inline QString glimraPath() {
    const QString other = qEnvironmentVariable("GLIMRA_BENCH_EXECUTABLE");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Glimra") : other;
}

// This environment with the XDG config, data, state and cache folders inside
// `folder`, so a run starts from nothing and leaves nothing behind.
inline QProcessEnvironment privateFoldersEnvironment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"config", "data", "state", "cache"})
        env.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()),
                   QDir(folder).filePath(QString::fromLatin1(name)));
    return env;
}

// True once `done` holds; false when `limitMs` passed first.
inline bool waitUntil(const std::function<bool()>& done, int limitMs,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(poll);
    }
    return true;
}

} // namespace benchsupport
