#pragma once
// Where the application reads the time: a monotonic clock for durations and
// the wall clock for dates. Injected so tests move time by hand. Any thread.

#include <chrono>

namespace platform {

class Clock {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual SteadyTime steadyNow() const = 0;
    virtual WallTime wallNow() const = 0;

    // The process's real clocks.
    static const Clock& system();
};

class SystemClock final : public Clock {
public:
    SteadyTime steadyNow() const override { return std::chrono::steady_clock::now(); }
    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
};

} // namespace platform
