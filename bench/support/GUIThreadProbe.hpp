#pragma once
// What one piece of work costs the GUI thread: the longest time between two
// turns of its event loop while the work runs (the synchronous start counts),
// and how far the process's peak resident memory rose above where it stood
// before. Linux only (/proc/self). GUI thread.

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace benchsupport {

struct GUIThreadCost {
    double longestBlockMilliseconds = 0;
    double peakGrowthMegabytes = 0;
};

// "VmRSS" or "VmHWM" of /proc/self/status, in kilobytes.
inline long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

// Runs `start`, then the event loop until `done` holds.
inline GUIThreadCost measureGUIThreadCost(const std::function<void()>& start, const std::function<bool()>& done) {
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak to the current size
    const long before = statusKilobytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done()) loop.quit();
    });
    tick.start();
    start();
    if (!done()) loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    GUIThreadCost cost;
    cost.longestBlockMilliseconds = static_cast<double>(longest) / 1e6;
    cost.peakGrowthMegabytes = static_cast<double>(statusKilobytes("VmHWM") - before) / 1024.0;
    return cost;
}

} // namespace benchsupport
